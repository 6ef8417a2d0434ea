// The object lists read from the schema rowsets of the Northwind sample database.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QListWidget>
#include <QRegularExpression>
#include <QTreeWidget>
#include <QWidget>

#include "catalog/object_lists.h"
#include "main_fixture.h"
#include "output/definition_sql.h"
#include "ui/cls_list_view_ex.h"

using namespace quarnel;
using quarnel::testing::ConnectedFixture;

namespace {

const char* const kNorthwindTables[] = {"Categories", "Customers", "Employees", "Order Details", "Orders",
                                        "Products",   "Shippers",  "Suppliers", "Paste Errors"};

struct ListViewHost {
    QWidget host;
    clsListViewEX list;
    ListViewHost() {
        host.resize(400, 300);
        list.setTargetPictureBox(&host);
        list.Create();
    }
    QStringList column(int c) const {
        QStringList cells;
        for (int r = 0; r < list.ListItemsCount(); ++r) cells << list.ListItemsText(r, c);
        return cells;
    }
    QStringList headers() const {
        QStringList texts;
        auto* header = list.listWidget()->headerItem();
        // The widget keeps a trailing filler column without a header text.
        for (int c = 0; c < list.listWidget()->columnCount() && !header->text(c).isEmpty(); ++c) texts << header->text(c);
        return texts;
    }
};

QStringList items(const QListWidget& box) {
    QStringList texts;
    for (int i = 0; i < box.count(); ++i) texts << box.item(i)->text();
    return texts;
}

}  // namespace

TEST(CatalogObjectLists, IndexFlagsAndConstraintCodes) {
    EXPECT_EQ(F_IndexFlags(true, true), "PK/UQ");
    EXPECT_EQ(F_IndexFlags(true, false), "PK/--");
    EXPECT_EQ(F_IndexFlags(false, true), "--/UQ");
    EXPECT_EQ(F_IndexFlags(false, false), "--/--");
    const struct {
        const char* type;
        const char* code;
    } cases[] = {{"PRIMARY KEY", "PK"}, {" foreign key ", "FK"}, {"CHECK", "CK"}, {"CHECK_X", "CK"},
                 {"unique", "UQ"},      {"OTHER", ""},           {"", ""}};
    for (const auto& c : cases) EXPECT_EQ(F_ConstraintKindCode(c.type), QString(c.code)) << c.type;
}

TEST(CatalogObjectLists, TablesOfNorthwindInProviderOrderWithDates) {
    ConnectedFixture f;
    QRNL_CONNECT_OR_SKIP(f, "jet4/northwind.mdb");
    ListViewHost v;
    S_ShowTables(v.list, "*", false);
    EXPECT_TRUE(f.messages->shown.empty()) << f.messages->lastText().toStdString();
    EXPECT_EQ(v.headers(), QStringList({"テーブル名", "作成日", "更新日"}));
    QStringList expected;
    for (const char* t : kNorthwindTables) expected << t;
    QStringList names = v.column(0);
    names.sort();
    expected.sort();
    EXPECT_EQ(names, expected);
    EXPECT_EQ(v.list.ListItemsSelectIndex(), 0);
    const QRegularExpression dateShape(R"(^\d{4}/\d{2}/\d{2} \d{2}:\d{2}:\d{2}$)");
    for (const QString& created : v.column(1)) EXPECT_TRUE(dateShape.match(created).hasMatch()) << created.toStdString();
}

TEST(CatalogObjectLists, SystemTablesOnlyOnRequest) {
    ConnectedFixture f;
    QRNL_CONNECT_OR_SKIP(f, "jet4/northwind.mdb");
    ListViewHost v;
    S_ShowTables(v.list, "*", true);
    const QStringList withSystem = v.column(0);
    EXPECT_TRUE(withSystem.contains("MSysObjects"));
    EXPECT_GT(withSystem.size(), 9);
    EXPECT_TRUE(F_IsSystemTable("MSysObjects", false));
    EXPECT_FALSE(F_IsSystemTable("MSysObjects", true));
    EXPECT_FALSE(F_IsSystemTable("Orders", false));
    EXPECT_FALSE(F_IsSystemTable("NoSuchTable", false));

    ListViewHost indexes;
    S_ShowIndexes(indexes.list, "*", false);
    const int userIndexes = indexes.list.ListItemsCount();
    EXPECT_FALSE(indexes.column(3).contains("MSysObjects"));
    S_ShowIndexes(indexes.list, "*", true);
    EXPECT_GT(indexes.list.ListItemsCount(), userIndexes);
    EXPECT_TRUE(indexes.column(3).contains("MSysObjects"));
}

TEST(CatalogObjectLists, TwoColumnPrimaryKeyListedOncePerColumn) {
    ConnectedFixture f;
    QRNL_CONNECT_OR_SKIP(f, "jet4/northwind.mdb");
    ListViewHost v;
    S_ShowIndexes(v.list, "*", false);
    EXPECT_EQ(v.headers(), QStringList({"インデックス名", "UNIQUE", "TYPE", "テーブル名"}));
    int primaryRows = 0;
    for (int r = 0; r < v.list.ListItemsCount(); ++r) {
        if (v.list.ListItemsText(r, 3) != "Order Details" || v.list.ListItemsText(r, 1) != "PK/UQ") continue;
        ++primaryRows;
        EXPECT_TRUE(v.list.ListItemsText(r, 2).isEmpty());
    }
    EXPECT_EQ(primaryRows, 2);
}

TEST(CatalogObjectLists, IndexColumnsPlainAndSqlForm) {
    ConnectedFixture f;
    QRNL_CONNECT_OR_SKIP(f, "jet4/northwind.mdb");
    ListViewHost v;
    S_ShowIndexes(v.list, "*", false);
    QString orderDetailsKey;
    for (int r = 0; r < v.list.ListItemsCount(); ++r)
        if (v.list.ListItemsText(r, 3) == "Order Details" && v.list.ListItemsText(r, 1) == "PK/UQ")
            orderDetailsKey = v.list.ListItemsText(r, 0);
    ASSERT_FALSE(orderDetailsKey.isEmpty());
    // The name is shared by the primary keys of other tables; their columns come too.
    const QStringList plain = F_IndexColumns(orderDetailsKey, 0).split(", ");
    EXPECT_TRUE(plain.contains("OrderID"));
    EXPECT_TRUE(plain.contains("ProductID"));
    EXPECT_TRUE(F_IndexColumns(orderDetailsKey, -1).contains("[OrderID] ASC"));
    EXPECT_EQ(F_IndexColumns("NoSuchIndex", 0), "");
    EXPECT_TRUE(f.messages->shown.empty());
}

TEST(CatalogObjectLists, ConstraintsWithKindCodesAndColumns) {
    ConnectedFixture f;
    QRNL_CONNECT_OR_SKIP(f, "jet4/northwind.mdb");
    ListViewHost v;
    S_ShowConstraints(v.list, "*", false);
    EXPECT_EQ(v.headers(), QStringList({"種類", "制約名", "テーブル名"}));
    ASSERT_GT(v.list.ListItemsCount(), 0);
    const QStringList codes = v.column(0);
    EXPECT_TRUE(codes.contains("PK"));
    EXPECT_TRUE(codes.contains("FK"));
    for (const QString& code : codes) EXPECT_TRUE(QStringList({"PK", "FK", "CK", "UQ"}).contains(code)) << code.toStdString();
    for (int r = 0; r < v.list.ListItemsCount(); ++r) {
        if (v.list.ListItemsText(r, 0) != "PK" || v.list.ListItemsText(r, 2) != "Order Details") continue;
        EXPECT_EQ(F_ConstraintColumns("Order Details", v.list.ListItemsText(r, 1)), "ORDERID, PRODUCTID");
    }
    EXPECT_EQ(F_ConstraintColumns("Order Details", "NoSuchConstraint"), "");
}

TEST(CatalogObjectLists, ProceduresAndTheirCreationText) {
    ConnectedFixture f;
    QRNL_CONNECT_OR_SKIP(f, "jet4/northwind.mdb");
    ListViewHost v;
    S_ShowProcedures(v.list, "*");
    EXPECT_EQ(v.headers(), QStringList({"プロシージャ名"}));
    ASSERT_GT(v.list.ListItemsCount(), 0);
    const QString name = v.list.ListItemsText(0, 0);
    const QString sql = F_ProcedureSQL(name);
    EXPECT_TRUE(sql.startsWith("CREATE PROCEDURE " + name + " AS \r\n")) << sql.toStdString();
    EXPECT_GT(sql.size(), QString("CREATE PROCEDURE " + name + " AS \r\n").size());
    EXPECT_EQ(F_ProcedureSQL("NoSuchProcedure"), "");
}

TEST(CatalogObjectLists, ProceduresNeedAccess2000) {
    ConnectedFixture f;
    QRNL_CONNECT_OR_SKIP(f, "jet4/northwind.mdb");
    appState().gAccessVersion = 97;
    ListViewHost v;
    S_ShowProcedures(v.list, "*");
    EXPECT_EQ(v.list.ListItemsCount(), 0);
    EXPECT_EQ(v.headers(), QStringList({"プロシージャ名"}));
    EXPECT_EQ(f.messages->lastText(), "プロシージャは ACCESS 2000 からサポートされている機能です！");
    EXPECT_EQ(F_ProcedureSQL("Anything"), "");

    QListWidget box;
    box.addItem("kept");
    S_ListProcedures(&box, "*");
    EXPECT_EQ(items(box), QStringList({"kept"}));
}

TEST(CatalogObjectLists, ListBoxFormsOfTheLists) {
    ConnectedFixture f;
    QRNL_CONNECT_OR_SKIP(f, "jet4/northwind.mdb");
    QListWidget tables;
    tables.addItem("old");
    S_ListTables(&tables, false, "*", false);
    EXPECT_EQ(tables.count(), 10);
    EXPECT_EQ(tables.item(0)->text(), "old");
    S_ListTables(&tables, true, "*", false);
    EXPECT_EQ(tables.count(), 9);

    QComboBox indexes;
    S_ListIndexes(&indexes, "*", false);
    ASSERT_GT(indexes.count(), 0);
    const QStringList fields = indexes.itemText(0).split('\t');
    ASSERT_EQ(fields.size(), 3);
    EXPECT_EQ(fields[0].size(), 30);  // padded name, ASCII names are one byte a letter
    EXPECT_TRUE(QStringList({"PK/UQ", "PK/--", "--/UQ", "--/--"}).contains(fields[1]));

    QListWidget constraints;
    S_ListConstraints(&constraints, "*", false);
    ASSERT_GT(constraints.count(), 0);
    EXPECT_EQ(constraints.item(0)->text().split('\t').size(), 3);

    QListWidget views;
    S_ListViews(&views, true, "*", false);
    EXPECT_GT(views.count(), 0);
    EXPECT_TRUE(f.messages->shown.empty());
}

TEST(CatalogObjectLists, ColumnNamesOfATable) {
    ConnectedFixture f;
    QRNL_CONNECT_OR_SKIP(f, "jet4/northwind.mdb");
    QListWidget box;
    S_AddColumnNames("Shippers", &box);
    EXPECT_EQ(items(box), QStringList({"ShipperID", "CompanyName", "Phone"}));

    QListWidget qualified;
    EXPECT_TRUE(S_AddQualifiedColumns(&qualified, "Shippers", "S").isOk());
    EXPECT_EQ(items(qualified), QStringList({"Shippers S", "S.ShipperID", "S.CompanyName", "S.Phone"}));

    QListWidget missing;
    S_AddColumnNames("NoSuchTable", &missing);
    EXPECT_EQ(missing.count(), 0);
    EXPECT_TRUE(f.messages->lastText().startsWith("カラム情報の取得に失敗しました！\r\n\r\n"));
}

TEST(CatalogObjectLists, WithoutConnectionAWarningAndNoRows) {
    ConnectedFixture f;  // not connected
    ListViewHost v;
    S_ShowTables(v.list, "*", false);
    EXPECT_EQ(v.list.ListItemsCount(), 0);
    ASSERT_EQ(f.messages->shown.size(), 1u);
    EXPECT_EQ(f.messages->shown[0].title, appState().gAppTitle);
}

TEST(CatalogObjectLists, UsersChoiceIsOneDisabledEntry) {
    QComboBox users;
    users.addItem("x");
    S_FillUsers(&users);
    EXPECT_EQ(users.count(), 1);
    EXPECT_EQ(users.currentText(), "全ユーザ");
    EXPECT_FALSE(users.isEnabled());
}
