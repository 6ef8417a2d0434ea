// The index designer on a copy of Northwind: its lists, direction marks, the UNIQUE mirror, the
// refusals, the statement it shows and what a failed CREATE INDEX leaves.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "designers/frm_create_idx.h"
#include "designers_fixture.h"
#include "main_fixture.h"
#include "sqlbench/frm_sql_display.h"

using namespace quarnel;
using quarnel::testing::ConnectedFixture;
using quarnel::testing::withModal;

namespace {

struct IndexDesigner : ConnectedFixture {
    frmCreateIDX designer;
    template <typename T>
    T* control(const QString& name) const {
        return designer.findChild<T*>(name);
    }
    QListWidget* columns() const { return control<QListWidget>("lstField"); }
    QStringList items() const {
        QStringList texts;
        for (int i = 0; i < columns()->count(); ++i) texts << columns()->item(i)->text();
        return texts;
    }
    void chooseTable(const QString& name) const {
        auto* tables = control<QComboBox>("cboTable");
        tables->setCurrentIndex(tables->findText(name));
    }
    void tick(const QString& column) const {
        for (int i = 0; i < columns()->count(); ++i)
            if (columns()->item(i)->text().mid(3) == column) columns()->item(i)->setCheckState(Qt::Checked);
    }
    void makeCurrent(const QString& column) const {
        for (int i = 0; i < columns()->count(); ++i)
            if (columns()->item(i)->text().mid(3) == column) columns()->setCurrentRow(i);
    }
    void name(const QString& text) const { control<QLineEdit>("txtIdxName")->setText(text); }
};

#define OPEN_OR_SKIP(f)                                                                  \
    QRNL_CONNECT_OR_SKIP(f, "jet4/northwind.mdb");                                       \
    (f).designer.S_Load()

}  // namespace

TEST(IndexDesigner, LoadsUsersTablesViewsAndTheFirstTablesColumnsAscendingAndUnticked) {
    IndexDesigner f;
    OPEN_OR_SKIP(f);
    EXPECT_EQ(f.designer.windowTitle(), "インデックス作成");
    auto* users = f.control<QComboBox>("cboUser");
    EXPECT_EQ(users->count(), 1);
    EXPECT_EQ(users->currentText(), "全ユーザ");
    EXPECT_FALSE(users->isEnabled());
    auto* tables = f.control<QComboBox>("cboTable");
    QStringList names;
    for (int i = 0; i < tables->count(); ++i) names << tables->itemText(i);
    // Tables with the system tables first, then the views.
    EXPECT_GE(names.indexOf("MSysObjects"), 0);
    EXPECT_LT(names.indexOf("Orders"), names.indexOf("Category Sales for 1997"));
    EXPECT_EQ(tables->currentIndex(), 0);
    f.chooseTable("Categories");
    EXPECT_EQ(f.items(), QStringList({"昇順　CategoryID", "昇順　CategoryName", "昇順　Description", "昇順　Picture"}));
    for (int i = 0; i < f.columns()->count(); ++i) EXPECT_EQ(f.columns()->item(i)->checkState(), Qt::Unchecked);
    EXPECT_TRUE(f.messages->shown.empty()) << f.messages->lastText().toStdString();
}

TEST(IndexDesigner, ToggleTurnsTheCurrentMarkAndKeepsTheTick) {
    IndexDesigner f;
    OPEN_OR_SKIP(f);
    f.chooseTable("Categories");
    f.tick("CategoryName");
    f.makeCurrent("CategoryName");
    f.control<QPushButton>("cmdAscDesc")->click();
    EXPECT_EQ(f.columns()->item(1)->text(), "降順　CategoryName");
    EXPECT_EQ(f.columns()->item(1)->checkState(), Qt::Checked);
    f.control<QAction>("mnuEditChange")->trigger();
    EXPECT_EQ(f.columns()->item(1)->text(), "昇順　CategoryName");
}

TEST(IndexDesigner, RefusesWithoutANameWithATooLongNameAndWithoutColumns) {
    IndexDesigner f;
    OPEN_OR_SKIP(f);
    f.chooseTable("Categories");
    struct Case {
        QString name;
        bool tick;
        const char* warning;  // nullptr: accepted
    };
    const Case cases[] = {
        {"   ", true, "インデックス名を入力して下さい！"},
        {QString(129, QLatin1Char('a')), true, "インデックス名が長すぎます！(最大128バイト)"},
        {QString(65, QChar(u'索')), true, "インデックス名が長すぎます！(最大128バイト)"},
        {QString(128, QLatin1Char('a')), true, nullptr},
        {QString(64, QChar(u'索')), true, nullptr},
        {"IX_Name", false, "カラムを選択して下さい！"},
    };
    for (const Case& c : cases) {
        f.messages->shown.clear();
        for (int i = 0; i < f.columns()->count(); ++i) f.columns()->item(i)->setCheckState(Qt::Unchecked);
        if (c.tick) f.tick("CategoryName");
        f.name(c.name);
        const QString sql = f.designer.F_ComposeSQL();
        if (!c.warning) {
            EXPECT_TRUE(f.messages->shown.empty()) << c.name.size();
            EXPECT_TRUE(sql.startsWith("CREATE INDEX [" + c.name + "]")) << sql.toStdString();
            continue;
        }
        EXPECT_TRUE(sql.isEmpty());
        ASSERT_EQ(f.messages->shown.size(), 1u) << c.warning;
        EXPECT_EQ(f.messages->shown[0].text, QString::fromUtf8(c.warning));
        EXPECT_EQ(f.messages->shown[0].icon, MsgIcon::Warning);
        EXPECT_EQ(f.messages->shown[0].title, "Quarnel for Access");
    }
    // The name box keeps the trimmed name.
    f.name("  IX_Trimmed ");
    f.tick("CategoryName");
    f.designer.F_ComposeSQL();
    EXPECT_EQ(f.control<QLineEdit>("txtIdxName")->text(), "IX_Trimmed");
}

TEST(IndexDesigner, ColumnsFollowTheTablesOrderAndUniqueMirrorsBothWays) {
    IndexDesigner f;
    OPEN_OR_SKIP(f);
    f.chooseTable("Order Details");
    f.name("IX_A");
    f.tick("ProductID");
    f.tick("OrderID");
    f.makeCurrent("ProductID");
    f.designer.S_ToggleDirection();
    auto* unique = f.control<QCheckBox>("chkUQ");
    auto* mark = f.control<QAction>("mnuEditUnique");
    mark->trigger();
    EXPECT_TRUE(unique->isChecked());
    QString shown;
    withModal<frmDisplay>([&] { f.control<QPushButton>("cmdCreate_1")->click(); },
                          [&](frmDisplay& display) {
                              shown = display.fullText();
                              EXPECT_EQ(display.windowTitle(), "SQL文");
                              display.close();
                          });
    EXPECT_EQ(shown, "CREATE UNIQUE INDEX [IX_A]\r\nON [Order Details]([OrderID] ASC, [ProductID] DESC)");
    unique->click();
    EXPECT_FALSE(mark->isChecked());
    EXPECT_TRUE(f.designer.F_ComposeSQL().startsWith("CREATE INDEX [IX_A]\r\n"));
}

TEST(IndexDesigner, AFailedCreateShowsTheErrorAndTheStatementAndKeepsTheControls) {
    IndexDesigner f;
    OPEN_OR_SKIP(f);
    f.chooseTable("Orders");
    f.name("PrimaryKey");  // the table has an index of that name
    f.tick("ShipCity");
    f.control<QPushButton>("cmdCreate_0")->click();
    ASSERT_EQ(f.messages->shown.size(), 1u);
    const QString text = f.messages->lastText();
    EXPECT_TRUE(text.endsWith("\r\n\r\nCREATE INDEX [PrimaryKey]\r\nON [Orders]([ShipCity] ASC)")) << text.toStdString();
    EXPECT_EQ(f.messages->shown[0].icon, MsgIcon::Warning);
    EXPECT_EQ(f.control<QLineEdit>("txtIdxName")->text(), "PrimaryKey");
    EXPECT_EQ(f.control<QComboBox>("cboTable")->currentText(), "Orders");
}

TEST(IndexDesigner, FieldsTurnYellowWhileFocused) {
    IndexDesigner f;
    OPEN_OR_SKIP(f);
    auto* box = f.control<QLineEdit>("txtIdxName");
    QFocusEvent in(QEvent::FocusIn);
    QApplication::sendEvent(box, &in);
    EXPECT_EQ(box->palette().color(QPalette::Base), QColor(255, 255, 0));
    QFocusEvent out(QEvent::FocusOut);
    QApplication::sendEvent(box, &out);
    EXPECT_EQ(box->palette().color(QPalette::Base), QColor(255, 255, 255));
}
