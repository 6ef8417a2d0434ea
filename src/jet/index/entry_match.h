#pragma once
// Matches an index's leaf entries against the table's rows: every live row has exactly one entry
// pointing at it, with the key its values give, and no entry points anywhere else.
#include <optional>
#include <string>
#include <vector>

#include "jet/index/index_page.h"

namespace jet::index {

// Whether the index must hold an entry for a row.
enum class Presence : uint8_t {
    Required,
    Excluded,  // an all-Null key in an index that ignores Nulls
    Either,    // the index's Null handling is not known
};

struct RowKey {
    RowPointer row;
    std::optional<Bytes> key;  // nullopt: the key cannot be computed (e.g. unsupported sort order)
    Presence presence = Presence::Required;
};

struct EntryMatchReport {
    std::vector<std::string> problems;
    uint64_t keysCompared = 0;  // entries whose key bytes were checked against the row
};

EntryMatchReport matchEntriesToRows(const std::vector<IndexEntry>& entries, std::vector<RowKey> rows);

}  // namespace jet::index
