#pragma once
// A full structural walk of one index tree, for the consistency check: every page reached from
// the root, every leaf entry in key order, and everything that does not add up.
#include <cstdint>
#include <string>
#include <vector>

#include "jet/index/index_page.h"
#include "jet/index/page_source.h"

namespace jet::index {

struct IndexTreeReport {
    std::vector<IndexEntry> entries;  // the leaf entries, in tree order
    std::vector<uint32_t> pages;      // every index page reached, root first
    std::vector<std::string> problems;
};

// Walks the tree below `root` depth first. Checks that pages are index pages of the right level,
// entries ascend across the whole index, each intermediate entry names the last entry of its
// child, and the leaf chain's next/previous links follow the tree's leaf order. Never loops: a
// page reached twice is reported and not entered again.
IndexTreeReport checkIndexTree(PageSource& source, uint32_t root);

}  // namespace jet::index
