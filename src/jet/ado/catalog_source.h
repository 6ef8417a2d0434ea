#pragma once
// The facts of a database that the schema rowsets are built from, gathered from the engine by a
// backend. Keeping the rowsets on this seam lets their order and classification rules be tested on
// small hand-made catalogs as well as on real files.
#include <optional>
#include <string>
#include <vector>

#include "jet/ado/column_shape.h"
#include "jet/common/error.h"
#include "jet/expr/collation.h"

namespace jet::ado {

// How the Jet provider classifies an object in the TABLES rowset.
enum class ObjectClass {
    Table,         // "TABLE"
    SystemTable,   // "SYSTEM TABLE": Jet's own MSys tables
    AccessTable,   // "ACCESS TABLE": tables Access keeps for itself
    Link,          // "LINK": a table linked from another Jet/ISAM database
    PassThrough,   // "PASS-THROUGH": a table linked through ODBC
    View,          // "VIEW": a stored select query without parameters
    Procedure,     // every other stored query; listed in PROCEDURES, not in TABLES
};

struct CatalogObject {
    std::string name;
    ObjectClass objectClass = ObjectClass::Table;
    std::optional<double> created;   // days since 1899-12-30
    std::optional<double> modified;
    std::optional<std::string> description;
};

struct CatalogColumn {
    ColumnShape shape;
    int32_t ordinal = 0;                      // 1-based position in the table
    std::optional<std::string> defaultValue;  // the DefaultValue property text
    std::optional<std::string> description;
};

struct CatalogIndexColumn {
    std::string name;
    bool ascending = true;
};

struct CatalogIndex {
    std::string name;
    std::vector<CatalogIndexColumn> columns;
    bool primaryKey = false;
    bool unique = false;
    bool ignoreNulls = false;
    bool disallowNulls = false;
    bool foreignKey = false;  // the index Jet keeps behind a relationship
};

struct CatalogTable {
    std::string name;
    std::vector<CatalogColumn> columns;
    std::vector<CatalogIndex> indexes;
};

struct CatalogRelationship {
    std::string name;
    std::string foreignTable;
    std::vector<std::string> foreignColumns;
    std::string primaryTable;
    std::vector<std::string> primaryColumns;
    bool enforced = true;
    bool cascadeUpdate = false;
    bool cascadeDelete = false;
    bool cascadeSetNull = false;
};

struct CatalogQuery {
    std::string name;
    std::string sql;  // the rebuilt SQL text
};

class CatalogSource {
public:
    virtual ~CatalogSource() = default;
    // Tables, links and stored queries, in catalog order.
    virtual Result<std::vector<CatalogObject>> objects() = 0;
    virtual Result<CatalogTable> table(const std::string& name) = 0;
    virtual Result<CatalogQuery> query(const std::string& name) = 0;
    virtual Result<std::vector<CatalogRelationship>> relationships() = 0;
    // The columns a view returns, in order; none when the view's columns cannot be worked out.
    virtual Result<std::vector<CatalogColumn>> viewColumns(const std::string& /*name*/) {
        return std::vector<CatalogColumn>{};
    }
    // The database's text order, which the rowsets' rows follow; nullptr: names fold ASCII letters.
    virtual const sql::Collation* collation() const { return nullptr; }
};

}  // namespace jet::ado
