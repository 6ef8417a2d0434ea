#pragma once
// The enforced relationships of a database as row changes see them: which ones reference a table
// (it holds the foreign key) and which ones a table is referenced by, and finding the rows on the
// other side of one by their key values.
#include <cstddef>
#include <string_view>
#include <vector>

#include "jet/common/error.h"
#include "jet/common/value.h"
#include "jet/catalog/relationship.h"
#include "jet/tabledef/table_def.h"
#include "jet/rows/table_cursor.h"

namespace jet {

class Database;

class ForeignKeys {
public:
    // Reads MSysRelationships; relationships Jet does not enforce are left out.
    static Result<ForeignKeys> load(Database& db);
    explicit ForeignKeys(std::vector<Relationship> enforced) : enforced_(std::move(enforced)) {}

    // Relationships in which `table` holds the foreign key.
    std::vector<const Relationship*> referencing(std::string_view table) const;
    // Relationships in which `table` is the referenced side.
    std::vector<const Relationship*> referencedBy(std::string_view table) const;

private:
    std::vector<Relationship> enforced_;
};

struct FoundRow {
    RowLocation location;
    std::vector<Value> values;
};

// The positions of named columns in a table; an error when one is missing (a relationship that
// names a column the table no longer has).
Result<std::vector<size_t>> columnPositions(const TableDef& table, const std::vector<std::string>& names);

// The key values of a row at the given positions; empty when any of them is Null (a key with a
// Null part references nothing).
std::vector<Value> keyOf(const std::vector<Value>& row, const std::vector<size_t>& positions);

// Whether two keys are equal as Jet's indexes compare them (text without regard to case).
bool sameKey(const std::vector<Value>& a, const std::vector<Value>& b);

// Up to `limit` rows of `table` whose columns at `positions` equal `key`.
Result<std::vector<FoundRow>> findRowsByKey(Database& db, const TableDef& table, const std::vector<size_t>& positions,
                                            const std::vector<Value>& key, size_t limit = SIZE_MAX);

// Whether `table` has a row whose columns at `positions` equal `key`; seeks an index over those
// columns where one can be sought.
Result<bool> rowWithKeyExists(Database& db, const TableDef& table, const std::vector<size_t>& positions,
                              const std::vector<Value>& key);

}  // namespace jet
