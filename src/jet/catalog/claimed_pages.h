#pragma once
// The pages that the file's structures stand on, found from the catalog down: every table's
// definition pages, its usage maps and the pages they list, its long-value maps and its index
// trees. The allocator checks a page the global map calls free against these before handing it out,
// so a map that is wrong never costs a page in use.
#include <cstdint>
#include <vector>

namespace jet {

class Database;

// Raises a jet::Error when a table's definition or maps cannot be read.
std::vector<uint32_t> pagesClaimedByStructures(Database& db);

}  // namespace jet
