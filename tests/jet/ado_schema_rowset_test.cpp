#include <gtest/gtest.h>

#include "ado_fake_catalog.h"
#include "ado_field_value.h"
#include "jet/ado/schema_rowsets.h"
#include "jet/ado/value_text.h"

using namespace ado_test;
using jet::ColumnType;
using jet::Value;

namespace {

FakeCatalog sampleCatalog() {
    FakeCatalog c;
    c.objectList = {
        {"zeta", ObjectClass::Table, 37000.0, 37001.0, std::nullopt},
        {"MSysObjects", ObjectClass::SystemTable, 35000.0, 35000.0, std::nullopt},
        {"Alpha", ObjectClass::Table, std::nullopt, std::nullopt, std::string("first table")},
        {"MSysAccessObjects", ObjectClass::AccessTable, 36000.0, 36000.0, std::nullopt},
        {"Linked", ObjectClass::Link, 36500.0, 36500.0, std::nullopt},
        {"Odbc", ObjectClass::PassThrough, 36500.0, 36500.0, std::nullopt},
        {"v1", ObjectClass::View, 37100.0, 37200.0, std::nullopt},
        {"p1", ObjectClass::Procedure, 37100.0, 37200.0, std::nullopt},
    };
    CatalogTable alpha{"Alpha", {}, {}};
    alpha.columns = {column("Id", ColumnType::Long, 1, false), column("No", ColumnType::Integer, 2),
                     column("Name", ColumnType::Text, 3)};
    alpha.columns[2].defaultValue = "\"x\"";
    alpha.indexes = {
        {"PrimaryKey", {{"Id", true}, {"No", true}}, true, true, false, true, false},
        {"NameIdx", {{"Name", false}}, false, true, true, false, false},
        {"UQ_Id", {{"Id", true}}, false, true, false, false, false},
    };
    CatalogTable zeta{"zeta", {column("AlphaId", ColumnType::Long, 1), column("Z", ColumnType::Text, 2)}, {}};
    zeta.indexes = {{"AlphazetaFK", {{"AlphaId", true}}, false, false, false, false, true}};
    CatalogTable msys{"MSysObjects", {column("Id", ColumnType::Long, 1)}, {}};
    CatalogTable access{"MSysAccessObjects", {column("ID", ColumnType::Long, 1)}, {}};
    c.tableList = {alpha, zeta, msys, access};
    c.queries = {{"v1", "SELECT * FROM Alpha;"}, {"p1", "DELETE FROM zeta;"}};
    c.relationshipList = {
        {"Alphazeta", "zeta", {"AlphaId"}, "Alpha", {"Id"}, true, false, true, false},
        {"loose", "zeta", {"Z"}, "Alpha", {"Name"}, false, false, false, false},
    };
    return c;
}

// Every row's value of one column, as text ("<null>" for Null).
std::vector<std::string> columnOf(Recordset& rs, const std::string& name) {
    std::vector<std::string> out;
    EXPECT_TRUE(rs.MoveFirst());
    while (!rs.IsEOF()) {
        const Value& v = adotest::fieldValue(rs, name);
        out.push_back(v.isNull() ? "<null>" : valueText(v));
        EXPECT_TRUE(rs.MoveNext());
    }
    return out;
}

std::unique_ptr<Recordset> open(FakeCatalog& catalog, Schema schema, std::vector<std::string> restrictions = {}) {
    auto rs = openSchemaRowset(catalog, Provider::Jet40, schema, restrictions);
    EXPECT_TRUE(rs.isOk()) << (rs.isOk() ? "" : rs.error().description);
    return rs.isOk() ? std::move(rs.value()) : nullptr;
}

using Strings = std::vector<std::string>;

TEST(AdoSchemaRowsets, TablesAreClassifiedAndOrderedByTypeThenName) {
    auto catalog = sampleCatalog();
    auto rs = open(catalog, Schema::Tables);
    ASSERT_TRUE(rs);
    EXPECT_EQ(columnOf(*rs, "TABLE_NAME"),
              (Strings{"MSysAccessObjects", "Linked", "Odbc", "MSysObjects", "Alpha", "zeta", "v1"}));
    EXPECT_EQ(columnOf(*rs, "TABLE_TYPE"),
              (Strings{"ACCESS TABLE", "LINK", "PASS-THROUGH", "SYSTEM TABLE", "TABLE", "TABLE", "VIEW"}));
    EXPECT_EQ(columnOf(*rs, "DATE_CREATED")[4], "<null>");
    EXPECT_EQ(columnOf(*rs, "DESCRIPTION")[4], "first table");
}

TEST(AdoSchemaRowsets, RestrictionsAreMatchedByPositionWithoutRegardToCase) {
    auto catalog = sampleCatalog();
    auto rs = open(catalog, Schema::Tables, {"", "", "ALPHA", ""});
    ASSERT_TRUE(rs);
    EXPECT_EQ(columnOf(*rs, "TABLE_NAME"), Strings{"Alpha"});
    auto none = open(catalog, Schema::Tables, {"", "", "missing"});
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->IsEOF());
    auto tooMany = openSchemaRowset(catalog, Provider::Jet40, Schema::Views, {"", "", "", "x"});
    ASSERT_FALSE(tooMany.isOk());
    EXPECT_EQ(tooMany.error().number, errnum::InvalidArgument);
}

TEST(AdoSchemaRowsets, ViewsAndProceduresSplitTheStoredQueries) {
    auto catalog = sampleCatalog();
    auto views = open(catalog, Schema::Views);
    ASSERT_TRUE(views);
    EXPECT_EQ(columnOf(*views, "TABLE_NAME"), Strings{"v1"});
    EXPECT_EQ(columnOf(*views, "VIEW_DEFINITION"), Strings{"SELECT * FROM Alpha;"});
    auto procedures = open(catalog, Schema::Procedures, {"", "", "p1"});
    ASSERT_TRUE(procedures);
    EXPECT_EQ(columnOf(*procedures, "PROCEDURE_NAME"), Strings{"p1"});
    EXPECT_EQ(columnOf(*procedures, "PROCEDURE_DEFINITION"), Strings{"DELETE FROM zeta;"});
}

TEST(AdoSchemaRowsets, ColumnsComeByNameWithTheirOrdinalTypeAndDefault) {
    auto catalog = sampleCatalog();
    auto rs = open(catalog, Schema::Columns, {"", "", "Alpha"});
    ASSERT_TRUE(rs);
    EXPECT_EQ(columnOf(*rs, "COLUMN_NAME"), (Strings{"Id", "Name", "No"}));
    EXPECT_EQ(columnOf(*rs, "ORDINAL_POSITION"), (Strings{"1", "3", "2"}));
    EXPECT_EQ(columnOf(*rs, "DATA_TYPE"), (Strings{"3", "130", "2"}));
    EXPECT_EQ(columnOf(*rs, "IS_NULLABLE"), (Strings{"False", "True", "True"}));
    EXPECT_EQ(columnOf(*rs, "COLUMN_DEFAULT"), (Strings{"<null>", "\"x\"", "<null>"}));
    EXPECT_EQ(columnOf(*rs, "CHARACTER_MAXIMUM_LENGTH"), (Strings{"<null>", "50", "<null>"}));
}

TEST(AdoSchemaRowsets, IndexesGiveOneRowPerIndexColumn) {
    auto catalog = sampleCatalog();
    auto rs = open(catalog, Schema::Indexes, {"", "", "", "", "Alpha"});
    ASSERT_TRUE(rs);
    EXPECT_EQ(columnOf(*rs, "INDEX_NAME"), (Strings{"NameIdx", "PrimaryKey", "PrimaryKey", "UQ_Id"}));
    EXPECT_EQ(columnOf(*rs, "COLUMN_NAME"), (Strings{"Name", "Id", "No", "Id"}));
    EXPECT_EQ(columnOf(*rs, "PRIMARY_KEY"), (Strings{"False", "True", "True", "False"}));
    EXPECT_EQ(columnOf(*rs, "UNIQUE"), (Strings{"True", "True", "True", "True"}));
    EXPECT_EQ(columnOf(*rs, "COLLATION"), (Strings{"2", "1", "1", "1"}));
    EXPECT_EQ(columnOf(*rs, "ORDINAL_POSITION"), (Strings{"1", "1", "2", "1"}));

    auto byName = open(catalog, Schema::Indexes, {"", "", "primarykey"});
    ASSERT_TRUE(byName);
    EXPECT_EQ(columnOf(*byName, "TABLE_NAME"), (Strings{"Alpha", "Alpha"}));
}

TEST(AdoSchemaRowsets, ConstraintsAreKeysUniqueIndexesAndEnforcedRelationships) {
    auto catalog = sampleCatalog();
    auto rs = open(catalog, Schema::TableConstraints);
    ASSERT_TRUE(rs);
    EXPECT_EQ(columnOf(*rs, "CONSTRAINT_NAME"), (Strings{"Alphazeta", "NameIdx", "PrimaryKey", "UQ_Id"}));
    EXPECT_EQ(columnOf(*rs, "CONSTRAINT_TYPE"), (Strings{"FOREIGN KEY", "UNIQUE", "PRIMARY KEY", "UNIQUE"}));
    EXPECT_EQ(columnOf(*rs, "TABLE_NAME"), (Strings{"zeta", "Alpha", "Alpha", "Alpha"}));

    auto usage = open(catalog, Schema::ConstraintColumnUsage, {"", "", "Alpha"});
    ASSERT_TRUE(usage);
    EXPECT_EQ(columnOf(*usage, "COLUMN_NAME"), (Strings{"Id", "Id", "Name", "No"}));
    EXPECT_EQ(columnOf(*usage, "CONSTRAINT_NAME"), (Strings{"PrimaryKey", "UQ_Id", "NameIdx", "PrimaryKey"}));
}

TEST(AdoSchemaRowsets, ForeignKeysNameBothSidesAndTheirRules) {
    auto catalog = sampleCatalog();
    auto rs = open(catalog, Schema::ForeignKeys, {"", "", "", "", "", "ZETA"});
    ASSERT_TRUE(rs);
    EXPECT_EQ(columnOf(*rs, "FK_NAME"), Strings{"Alphazeta"});
    EXPECT_EQ(columnOf(*rs, "PK_TABLE_NAME"), Strings{"Alpha"});
    EXPECT_EQ(columnOf(*rs, "PK_COLUMN_NAME"), Strings{"Id"});
    EXPECT_EQ(columnOf(*rs, "FK_COLUMN_NAME"), Strings{"AlphaId"});
    EXPECT_EQ(columnOf(*rs, "DELETE_RULE"), Strings{"CASCADE"});
    EXPECT_EQ(columnOf(*rs, "UPDATE_RULE"), Strings{"NO ACTION"});
    EXPECT_EQ(columnOf(*rs, "PK_NAME"), Strings{"UQ_Id"});
}

TEST(AdoSchemaRowsets, CatalogFailureReachesTheCaller) {
    auto catalog = sampleCatalog();
    catalog.tableList.erase(catalog.tableList.begin());  // Alpha is listed but cannot be read
    auto rs = openSchemaRowset(catalog, Provider::Jet40, Schema::Columns, {});
    ASSERT_FALSE(rs.isOk());
    EXPECT_EQ(rs.error().number, jet::err::NoSuchTable);
}

}  // namespace
