// The table definition loaded from real files: Northwind through the 4.0 provider and an Access 97
// file through both providers, every column type the files hold.
#include <gtest/gtest.h>

#include <QFile>
#include <QStringList>

#include "catalog/table_def.h"
#include "core_fixture.h"
#include "main_fixture.h"

using namespace quarnel;

namespace {

struct TableDefFiles : ::testing::Test, quarnel::testing::ConnectedFixture {};

// One line per column: name|IsPK|IsNullable|ADOType|DefinedSize|Kind|InputWidth|default|FKTable|UniqueGroup
QString columnLines() {
    const AppState& s = appState();
    QString out;
    for (int i = 0; i <= s.gColumnCount; ++i) {
        const ColumnInfo& c = s.gColumns[i];
        out += QStringList{c.Name,
                           QString::number(c.IsPK),
                           QString::number(c.IsNullable),
                           QString::number(c.ADOType),
                           QString::number(c.DefinedSize),
                           QString::number(c.Kind),
                           QString::number(c.InputWidth),
                           c.DefaultValue,
                           c.FKTable,
                           c.UniqueGroup}
                   .join('|') +
               "\n";
        EXPECT_EQ(c.TypeHint, c.Name + "　　" + F_ColumnTypeRule(c.ADOType, c.DefinedSize).description);
    }
    return out;
}

// name|Type|Columns|References|DeleteRule
QString constraintLines() {
    const AppState& s = appState();
    QString out;
    for (int i = 0; i <= s.gConstraintCount; ++i) {
        const ConstraintInfo& c = s.gConstraints[i];
        out += QStringList{c.Name, c.Type, c.Columns, c.References, c.DeleteRule}.join('|') + "\n";
    }
    return out;
}

}  // namespace

TEST_F(TableDefFiles, NorthwindOrderDetails) {
    QRNL_CONNECT_OR_SKIP(*this, "jet4/northwind.mdb");
    appState().gIsTable = true;
    S_LoadTableDef("Order Details");
    EXPECT_EQ(constraintLines(),
              "OrdersOrder Details|R|ORDERID|Orders(OrderID)|CASCADE\n"
              "PrimaryKey|P|ORDERID, PRODUCTID||\n"
              "ProductsOrder Details|R|PRODUCTID|Products(ProductID)|NO ACTION\n");
    EXPECT_EQ(columnLines(),
              "OrderID|-1|-1|3|4|3|14||Orders|\n"
              "ProductID|-1|0|3|4|3|14||Products|\n"
              "UnitPrice|0|0|6|8|3|20|0||\n"
              "Quantity|0|0|2|2|3|7|1||\n"
              "Discount|0|0|4|4|3|20|0||\n");
    EXPECT_EQ(appState().gPKList, "...ORDERID...PRODUCTID...");
    EXPECT_EQ(appState().gOrderByPK, "[OrderID], [ProductID]");
    EXPECT_TRUE(messages->shown.empty());
}

TEST_F(TableDefFiles, NorthwindTypesOfProductsAndCategories) {
    QRNL_CONNECT_OR_SKIP(*this, "jet4/northwind.mdb");
    S_LoadTableDef("Products");
    EXPECT_EQ(columnLines(),
              "ProductID|-1|-1|3|4|3|14|||\n"
              "ProductName|0|0|202|40|1|40|||\n"
              "SupplierID|0|-1|3|4|3|14||Suppliers|\n"
              "CategoryID|0|-1|3|4|3|14||Categories|\n"
              "QuantityPerUnit|0|-1|202|20|1|20|||\n"
              "UnitPrice|0|-1|6|8|3|20|0||\n"
              "UnitsInStock|0|-1|2|2|3|7|0||\n"
              "UnitsOnOrder|0|-1|2|2|3|7|0||\n"
              "ReorderLevel|0|-1|2|2|3|7|0||\n"
              "Discontinued|0|0|11|2|4|1|=No||\n");
    EXPECT_EQ(constraintLines(),
              "CategoriesProducts|R|CATEGORYID|Categories(CategoryID)|NO ACTION\n"
              "PrimaryKey|P|PRODUCTID||\n"
              "SuppliersProducts|R|SUPPLIERID|Suppliers(SupplierID)|NO ACTION\n");
    EXPECT_EQ(appState().gOrderByPK, "[ProductID]");
    bool hasUnsupported = false;
    S_LoadColumns("Categories", hasUnsupported);
    EXPECT_TRUE(hasUnsupported);
    // The key list is still the one of Products, so no column here counts as a key.
    EXPECT_EQ(columnLines(),
              "CategoryID|0|-1|3|4|3|14|||\n"
              "CategoryName|0|0|202|15|1|15|||\n"
              "Description|0|-1|203|536870910|1|10|||\n"
              "Picture|0|-1|205|1073741823|0|10|||\n");
}

TEST_F(TableDefFiles, NorthwindView) {
    QRNL_CONNECT_OR_SKIP(*this, "jet4/northwind.mdb");
    appState().gIsTable = false;
    S_LoadTableDef("Current Product List");
    EXPECT_EQ(appState().gConstraintCount, -1);
    EXPECT_EQ(appState().gPKList, "......");
    EXPECT_EQ(columnLines(),
              "ProductID|0|-1|3|4|3|14|||\n"
              "ProductName|0|-1|202|255|1|255|||\n");
    S_LoadViewDefinition("Current Product List");
    EXPECT_EQ(appState().gViewDefinition,
              "SELECT [Product List].ProductID, [Product List].ProductName\r\n"
              "FROM Products AS [Product List]\r\n"
              "WHERE ((([Product List].Discontinued)=No))\r\n"
              "ORDER BY [Product List].ProductName");
}

TEST_F(TableDefFiles, Access97FileThroughBothProviders) {
    for (bool access97 : {true, false}) {
        SCOPED_TRACE(access97 ? "3.51" : "4.0");
        appState().gConn.reset();
        QFile::remove(dataDir.path() + "/testV1997.mdb");
        if (!connect("jet3/testV1997.mdb", access97)) GTEST_SKIP() << "test database missing: jet3/testV1997.mdb";
        // The 3.51 provider hands text out in the file's code page (200), the 4.0 one as Unicode (202).
        const QString text = access97 ? "200" : "202";
        S_LoadTableDef("Table1");
        EXPECT_EQ(constraintLines(), "PrimaryKey|P|A||\n");
        EXPECT_EQ(columnLines(),
                  "A|-1|-1|" + text + "|50|1|50|||\n"
                  "B|0|-1|" + text + "|100|1|100|||\n"
                  "C|0|-1|17|1|3|3|0||\n"
                  "D|0|-1|2|2|3|7|0||\n"
                  "E|0|-1|3|4|3|14|0||\n"
                  "F|0|-1|5|8|3|20|0||\n"
                  "G|0|-1|7|8|2|19|||\n"
                  "H|0|-1|6|8|3|20|0||\n"
                  "I|0|0|11|2|4|1|||\n");
        EXPECT_EQ(appState().gPKList, "...A...");
        S_LoadTableDef("Table4");
        EXPECT_EQ(columnLines(),
                  "name|0|-1|" + text + "|50|1|50|||\n"
                  "data|-1|-1|72|16|3|40|GenGUID()||\n");
    }
}
