// CREATE TABLE / VIEW / INDEX texts over a hand-made catalog, byte for byte.
#include "output/definition_sql.h"

#include "catalog/table_def.h"
#include "tabledef_fake_db.h"

using namespace quarnel;
using jet::ColumnType;
namespace fake = quarnel::testing;

namespace {

class DefinitionSqlCatalog : public fake::HandMadeDbFixture {
protected:
    void SetUp() override {
        HandMadeDbFixture::SetUp();
        auto& orders = catalog.addTable("ORDERS");
        fake::addColumn(orders, fake::makeColumn("ID", ColumnType::Long, 0, false));
        fake::addIndex(orders, "PrimaryKey", {"ID"}, true, true);

        auto& lines = catalog.addTable("受注明細");
        auto id = fake::makeColumn("ID", ColumnType::Long, 0, false);
        id.shape.autoNumber = true;
        fake::addColumn(lines, id);
        auto name = fake::makeColumn("商品名", ColumnType::Text, 50);
        name.defaultValue = "'なし'";
        fake::addColumn(lines, name);
        auto qty = fake::makeColumn("Qty", ColumnType::Integer, 0, false);
        qty.defaultValue = "0";
        fake::addColumn(lines, qty);
        fake::addColumn(lines, fake::makeColumn("Price", ColumnType::Currency));
        fake::addColumn(lines, fake::makeColumn("Memo", ColumnType::Memo));
        fake::addColumn(lines, fake::makeColumn("Amount", ColumnType::Numeric));
        fake::addColumn(lines, fake::makeColumn("OrderNo", ColumnType::Long));
        fake::addIndex(lines, "PrimaryKey", {"ID"}, true, true);
        fake::addIndex(lines, "UQ_Name", {"商品名"}, false, true);
        fake::addIndex(lines, "IX_Qty", {"Qty"}, false, false);
        jet::ado::CatalogRelationship fk;
        fk.name = "FK_Order";
        fk.foreignTable = "受注明細";
        fk.foreignColumns = {"OrderNo"};
        fk.primaryTable = "ORDERS";
        fk.primaryColumns = {"ID"};
        fk.cascadeDelete = true;
        catalog.relationshipList.push_back(fk);

        auto& plain = catalog.addTable("Plain");
        fake::addColumn(plain, fake::makeColumn("A", ColumnType::Text, 10));

        jet::ado::ColumnShape a;
        a.name = "A";
        a.maxLength = 10;
        catalog.addView("V1", "SELECT A FROM Plain;", {a});
        catalog.addView("V2", "", {a});
    }
};

}  // namespace

TEST_F(DefinitionSqlCatalog, CreateTableAlignsByBytesAndListsItsConstraints) {
    const QString expected =
        "CREATE TABLE [受注明細]\r\n"
        "([ID]      int          NOT NULL,\r\n"
        " [商品名]  nvarchar(50) DEFAULT 'なし',\r\n"
        " [Qty]     smallint     DEFAULT 0 NOT NULL,\r\n"
        " [Price]   currency,\r\n"
        " [Memo]    nlongtext,\r\n"
        " [Amount]  decimal,\r\n"
        " [OrderNo] int,\r\n"
        " CONSTRAINT [FK_Order] FOREIGN KEY ([ORDERNO]) REFERENCES ORDERS(ID) ON DELETE CASCADE,\r\n"
        " CONSTRAINT [PrimaryKey] PRIMARY KEY ([ID]),\r\n"
        " CONSTRAINT [UQ_Name] UNIQUE ([商品名]));\r\n"
        "\r\n";
    EXPECT_EQ(F_CreationSQLText("受注明細", true), expected);
    EXPECT_TRUE(state().gIsTable);
    EXPECT_TRUE(messages->shown.empty());
}

TEST_F(DefinitionSqlCatalog, ATableWithoutConstraintsEndsWithItsLastColumn) {
    EXPECT_EQ(F_CreationSQLText("Plain", true), "CREATE TABLE [Plain]\r\n([A] nvarchar(10));\r\n\r\n");
}

TEST_F(DefinitionSqlCatalog, CheckConstraintsAndNoActionForeignKeysWriteNoExtras) {
    S_LoadTableDef("受注明細");
    AppState& s = state();
    ASSERT_EQ(s.gConstraints[0].Name, "FK_Order");
    s.gConstraints[0].DeleteRule = "NO ACTION";
    s.gConstraints.push_back({"CK_Qty", "C", "QTY", "", "", ""});
    s.gConstraintCount = static_cast<int>(s.gConstraints.size()) - 1;
    const QString sql = F_GetCreateTableSQL("受注明細");
    EXPECT_TRUE(sql.contains(" CONSTRAINT [FK_Order] FOREIGN KEY ([ORDERNO]) REFERENCES ORDERS(ID),\r\n")) << sql.toStdString();
    EXPECT_TRUE(sql.endsWith(" CONSTRAINT [UQ_Name] UNIQUE ([商品名]));\r\n\r\n")) << sql.toStdString();
    EXPECT_FALSE(sql.contains("CK_Qty"));
}

TEST_F(DefinitionSqlCatalog, ViewsAndTheirFailureComment) {
    EXPECT_EQ(F_CreationSQLText("V1", false), "CREATE VIEW [V1] AS \r\nSELECT A FROM Plain;");
    EXPECT_FALSE(state().gIsTable);
    EXPECT_EQ(F_CreationSQLText("V2", false), "/* V2の CREATE VIEW SQL 文の取得に失敗 */\r\n");
    EXPECT_TRUE(messages->shown.empty());
}

TEST_F(DefinitionSqlCatalog, ATableThatCannotBeLoadedGivesTheFailureComment) {
    EXPECT_EQ(F_CreationSQLText("Nope", true), "/* Nopeの CREATE TABLE SQL 文の取得に失敗 */\r\n");
    ASSERT_EQ(messages->shown.size(), 1u);  // the loader's warning, not a second one
}

TEST_F(DefinitionSqlCatalog, CreateIndexFromAnIndexListEntry) {
    EXPECT_EQ(F_GetCreateIndexSQL("IX_Qty                        \t--/--\t受注明細"),
              "CREATE INDEX [IX_Qty]\r\nON [受注明細]([Qty] ASC)");
    EXPECT_EQ(F_GetCreateIndexSQL("UQ_Name                       \t--/UQ\t受注明細(x)"),
              "CREATE UNIQUE INDEX [UQ_Name]\r\nON [受注明細]([商品名] ASC)");
}
