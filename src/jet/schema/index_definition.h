#pragma once
// Adding an index to a table definition the way Access shares its pieces: a logical index (the
// name users see, primary or foreign key or plain) stands on a real index, the B-tree, and logical
// indexes over the same columns in the same order with the same rules share one real index.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "jet/expr/ast.h"
#include "jet/tabledef/table_def.h"

namespace jet {

class Database;

struct IndexSpec {
    std::string name;
    std::vector<IndexColumn> columns;  // columnNumber and ascending; at most 10
    uint8_t type = index_type::Normal;
    uint8_t flags = 0;                 // index_flag bits
    std::optional<ForeignKeyInfo> foreignKey;
};

struct PlacedIndex {
    int realIndexNumber = 0;
    bool newRealIndex = false;  // its tree has yet to be made (and its usage map set)
};

// Numbers the indexes of `t` as Access does, which readers such as mdbtools rely on to pair a
// logical index with its real index: the logical indexes that are no foreign-key entries are
// numbered 0…k−1, each standing on the real index of its own number; the real indexes that only
// foreign-key entries use come after them, and the foreign-key entries take the logical numbers
// from k on. Each group keeps its order. Foreign-key entries of other tables name these numbers:
// writeDefinition() carries a change over to them.
void arrangeIndexNumbers(TableDef& t);

// Adds `spec` to `t` (no page is touched): a new real index unless one fits, and the logical
// index, kept in name order as Access keeps them and numbered last of its kind by
// arrangeIndexNumbers(). Raises a jet::Error for a name the table has.
PlacedIndex addIndexDefinition(TableDef& t, const IndexSpec& spec);

// Gives the real index that addIndexDefinition() added its usage map (beside the table's own
// maps) and its tree, built over the rows the table has now; a duplicate or a Null the index
// refuses stops it with the row writer's error. `name` names the index in messages. The caller
// writes the definition. Raises a jet::Error.
void buildNewRealIndex(Database& db, TableDef& t, int realIndexNumber, const std::string& name);

// Builds the real index's tree afresh over the rows, its old tree and usage map given back first:
// for keys whose columns changed type. The caller writes the definition. Raises a jet::Error.
void rebuildRealIndex(Database& db, TableDef& t, int realIndexNumber, const std::string& name);

// Whether `name` is used by a logical index of `t` (case-insensitive).
const LogicalIndex* findLogicalIndex(const TableDef& t, const std::string& name);
LogicalIndex* findLogicalIndex(TableDef& t, const std::string& name);

// The index columns (ascending) for the named columns of `t`; refuses a column the table lacks
// and memo and OLE columns, naming `owner` (the index or constraint).
std::vector<IndexColumn> indexColumnsFor(const TableDef& t, const std::vector<std::string>& names,
                                         const std::string& owner);

// The index a PRIMARY KEY or UNIQUE constraint over `columns` makes (nothing for other
// constraints): named by the constraint, else "PrimaryKey" or a name made from the columns.
std::optional<IndexSpec> keyConstraintIndex(const TableDef& t, const sql::ConstraintDef& constraint,
                                            const std::vector<std::string>& columns);

// Removes the logical index `name` from `t` and, when no other logical index stands on its real
// index, the real index too: its tree's pages and usage map go back to the free pages. The
// numbers close up (Access leaves gaps until the file is compacted, which mdbtools cannot read).
// The caller writes the definition. Raises a jet::Error.
void removeIndexDefinition(Database& db, TableDef& t, const std::string& name);

}  // namespace jet
