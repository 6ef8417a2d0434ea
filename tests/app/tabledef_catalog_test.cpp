// The load sequence over a hand-made catalog: keys out of field order, a foreign key over two
// columns with cascading deletes, several unique constraints, defaults, views and failures.
#include "catalog/table_def.h"
#include "tabledef_fake_db.h"

using namespace quarnel;
using quarnel::testing::HandMadeDbFixture;
using jet::ColumnType;
namespace fake = quarnel::testing;

namespace {

class TableDefCatalog : public HandMadeDbFixture {
protected:
    void SetUp() override {
        HandMadeDbFixture::SetUp();
        auto& orders = catalog.addTable("ORDERS");
        fake::addColumn(orders, fake::makeColumn("ID", ColumnType::Long, 0, false));
        fake::addColumn(orders, fake::makeColumn("NO", ColumnType::Long, 0, false));
        fake::addIndex(orders, "PrimaryKey", {"ID", "NO"}, true, true);

        auto& lines = catalog.addTable("Lines");
        fake::addColumn(lines, fake::makeColumn("No", ColumnType::Long, 0, false));
        fake::addColumn(lines, fake::makeColumn("Id", ColumnType::Long, 0, false));
        fake::addColumn(lines, fake::makeColumn("A", ColumnType::Text, 50));
        fake::addColumn(lines, fake::makeColumn("B", ColumnType::Text, 20));
        fake::addColumn(lines, fake::makeColumn("C", ColumnType::Text, 20));
        auto stamp = fake::makeColumn("Stamp", ColumnType::DateTime);
        stamp.defaultValue = "Now()";
        fake::addColumn(lines, stamp);
        auto qty = fake::makeColumn("Qty", ColumnType::Integer);
        qty.defaultValue = "0";
        fake::addColumn(lines, qty);
        fake::addIndex(lines, "PrimaryKey", {"Id", "No"}, true, true);
        fake::addIndex(lines, "UQ_A", {"A"}, false, true);
        fake::addIndex(lines, "UQ_BC", {"B", "C"}, false, true);
        fake::addIndex(lines, "UQ_C", {"C"}, false, true);
        fake::addIndex(lines, "IX_Qty", {"Qty"}, false, false);  // not a constraint
        jet::ado::CatalogRelationship fk;
        fk.name = "FK_Lines_Orders";
        fk.foreignTable = "Lines";
        fk.foreignColumns = {"Id", "No"};
        fk.primaryTable = "ORDERS";
        fk.primaryColumns = {"ID", "NO"};
        fk.cascadeDelete = true;
        catalog.relationshipList.push_back(fk);

        auto& items = catalog.addTable("Items");
        fake::addColumn(items, fake::makeColumn("Order Id", ColumnType::Long, 0, false));
        fake::addColumn(items, fake::makeColumn("Note", ColumnType::Memo));
        fake::addColumn(items, fake::makeColumn("Pic", ColumnType::OLE));
        fake::addIndex(items, "PrimaryKey", {"Order Id"}, true, true);

        jet::ado::ColumnShape a;
        a.name = "A";
        a.maxLength = 50;
        catalog.addView("V1", "SELECT A, ';' AS S FROM Lines;", {a});
    }
};

}  // namespace

TEST_F(TableDefCatalog, KeysConstraintsAndDefaultsOfATable) {
    S_LoadTableDef("Lines");
    const AppState& s = state();
    ASSERT_EQ(s.gConstraintCount, 4);
    struct Expected {
        const char* name;
        const char* type;
        const char* columns;
        const char* references;
        const char* deleteRule;
    };
    // The provider lists a table's constraints by name.
    const Expected constraints[] = {{"FK_Lines_Orders", "R", "ID, NO", "ORDERS(ID, NO)", "CASCADE"},
                                    {"PrimaryKey", "P", "ID, NO", "", ""},
                                    {"UQ_A", "U", "A", "", ""},
                                    {"UQ_BC", "U", "B, C", "", ""},
                                    {"UQ_C", "U", "C", "", ""}};
    for (int i = 0; i <= s.gConstraintCount; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(s.gConstraints[i].Name, constraints[i].name);
        EXPECT_EQ(s.gConstraints[i].Type, constraints[i].type);
        EXPECT_EQ(s.gConstraints[i].Columns, constraints[i].columns);
        EXPECT_EQ(s.gConstraints[i].References, constraints[i].references);
        EXPECT_EQ(s.gConstraints[i].DeleteRule, constraints[i].deleteRule);
        EXPECT_EQ(s.gConstraints[i].Definition, "");
    }
    EXPECT_EQ(s.gPKList, "...ID...NO...");
    EXPECT_EQ(s.gOrderByPK, "[No], [Id]");  // field order, not key order

    ASSERT_EQ(s.gColumnCount, 6);
    struct Column {
        const char* name;
        int isPK;
        int nullable;
        const char* fkTable;
        const char* group;
        const char* defaultValue;
    };
    const Column columns[] = {{"No", -1, 0, "ORDERS", "", ""},     {"Id", -1, 0, "ORDERS", "", ""},
                              {"A", 0, -1, "", "1", ""},            {"B", 0, -1, "", "2", ""},
                              {"C", 0, -1, "", "3", ""},            // the later constraint wins
                              {"Stamp", 0, -1, "", "", "Now()"},    {"Qty", 0, -1, "", "", "0"}};
    for (int i = 0; i <= s.gColumnCount; ++i) {
        SCOPED_TRACE(columns[i].name);
        const ColumnInfo& c = s.gColumns[i];
        EXPECT_EQ(c.Name, columns[i].name);
        EXPECT_EQ(c.IsPK, columns[i].isPK);
        EXPECT_EQ(c.IsNullable, columns[i].nullable);
        EXPECT_EQ(c.FKTable, columns[i].fkTable);
        EXPECT_EQ(c.UniqueGroup, columns[i].group);
        EXPECT_EQ(c.DefaultValue, columns[i].defaultValue);
        EXPECT_EQ(c.Scale, 0);
        EXPECT_EQ(c.EditFlag, 0);
        EXPECT_EQ(c.Comment, "");
    }
    EXPECT_TRUE(messages->shown.empty());
}

TEST_F(TableDefCatalog, AKeyColumnWithABlankAndUnsupportedColumns) {
    S_LoadTableDef("Items");
    const AppState& s = state();
    EXPECT_EQ(s.gPKList, "...ORDER ID...");
    EXPECT_EQ(s.gOrderByPK, "[Order Id]");
    ASSERT_EQ(s.gColumnCount, 2);
    EXPECT_EQ(s.gColumns[0].IsPK, -1);
    EXPECT_EQ(s.gColumns[1].Kind, kKindText);  // memo
    EXPECT_EQ(s.gColumns[2].Kind, kKindUnsupported);  // OLE object

    bool hasUnsupported = false;
    S_LoadColumns("Items", hasUnsupported);
    EXPECT_TRUE(hasUnsupported);
    hasUnsupported = false;
    S_LoadColumns("ORDERS", hasUnsupported);
    EXPECT_FALSE(hasUnsupported);
}

TEST_F(TableDefCatalog, ATableWithoutConstraintsAndAView) {
    S_LoadTableDef("V1");
    const AppState& s = state();
    EXPECT_EQ(s.gConstraintCount, -1);
    EXPECT_EQ(s.gPKList, "......");
    EXPECT_EQ(s.gOrderByPK, "");
    ASSERT_EQ(s.gColumnCount, 0);
    EXPECT_EQ(s.gColumns[0].Name, "A");
    EXPECT_EQ(s.gViewDefinition, "");  // the load sequence leaves it to the caller

    S_LoadViewDefinition("V1");
    EXPECT_EQ(s.gViewDefinition, "SELECT A, '' AS S FROM Lines");
    S_LoadViewDefinition("Lines");  // not a view
    EXPECT_EQ(s.gViewDefinition, "");
}

TEST_F(TableDefCatalog, AMissingTableIsReportedAndLeavesNoColumns) {
    EXPECT_EQ(S_LoadTableDef("Lines"), "");
    const QString failure = S_LoadTableDef("Nope");
    const AppState& s = state();
    EXPECT_EQ(s.gColumnCount, -1);
    EXPECT_EQ(s.gConstraintCount, -1);
    EXPECT_EQ(s.gPKList, "......");
    EXPECT_TRUE(failure.contains("\r\n")) << failure.toStdString();  // number CRLF description
    EXPECT_TRUE(messages->shown.empty());  // the screens show it
}

TEST_F(TableDefCatalog, ClearingEmptiesEverything) {
    S_LoadTableDef("Lines");
    state().gViewDefinition = "x";
    S_ClearTableDef();
    const AppState& s = state();
    EXPECT_EQ(s.gColumnCount, -1);
    EXPECT_EQ(s.gConstraintCount, -1);
    EXPECT_EQ(s.gPKList, "");
    EXPECT_EQ(s.gOrderByPK, "");
    EXPECT_EQ(s.gViewDefinition, "");
    ASSERT_EQ(s.gColumns.size(), 1u);
    EXPECT_EQ(s.gColumns[0].Name, "");
    ASSERT_EQ(s.gConstraints.size(), 1u);
}

TEST_F(TableDefCatalog, WithoutAConnectionTheCatalogStepsEndQuietly) {
    state().gConn.reset();
    S_LoadConstraints("Lines");
    S_LoadForeignKeys("Lines");
    S_BuildPKList();
    S_LoadViewDefinition("V1");
    EXPECT_EQ(state().gConstraintCount, -1);
    EXPECT_EQ(state().gPKList, "......");
    EXPECT_TRUE(messages->shown.empty());
}
