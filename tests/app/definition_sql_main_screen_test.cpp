// The main screen's creation SQL command for a table and a view of Northwind.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QTimer>
#include <QToolButton>

#include <functional>

#include "browser/frm_main.h"
#include "main_fixture.h"
#include "output/definition_sql.h"
#include "sqlbench/frm_sql_display.h"
#include "ui/cls_list_view_ex.h"

using namespace quarnel;

namespace {

struct Shown {
    QString text;
    QString title;
    bool seen = false;
};

Shown captureDisplay(const std::function<void()>& action) {
    Shown shown;
    QTimer::singleShot(0, [&shown] {
        auto* display = qobject_cast<frmDisplay*>(QApplication::activeModalWidget());
        if (!display) return;
        shown.seen = true;
        shown.text = display->findChild<QPlainTextEdit*>("txtSQL")->toPlainText();
        shown.title = display->windowTitle();
        display->reject();
    });
    action();
    return shown;
}

}  // namespace

TEST(DefinitionSqlMainScreen, CreationSqlOfTheSelectedTableAndView) {
    quarnel::testing::ConnectedFixture f;
    QRNL_CONNECT_OR_SKIP(f, "jet4/northwind.mdb");
    frmMain screen;
    screen.S_Load();
    auto select = [&](int kind, const QString& name) {
        auto* kinds = screen.findChild<QComboBox*>("cboKind");
        kinds->setCurrentIndex(kind);
        emit kinds->activated(kind);
        auto& list = screen.listView();
        for (int r = 0; r < list.ListItemsCount(); ++r)
            if (list.ListItemsText(r, 0) == name) list.LV_SetIndex(r);
        return screen.F_SelectedName() == name;
    };
    auto* button = screen.findChild<QToolButton*>("cmdTableExe_4");

    ASSERT_TRUE(select(0, "Shippers"));
    ASSERT_TRUE(button->isEnabled());
    const Shown table = captureDisplay([&] { button->click(); });
    ASSERT_TRUE(table.seen);
    const QString expected = F_CreationSQLText("Shippers", true);
    EXPECT_TRUE(expected.startsWith("CREATE TABLE [Shippers]\r\n(")) << expected.toStdString();
    EXPECT_EQ(QString(table.text).remove('\r'), QString(expected).remove('\r'));
    EXPECT_TRUE(appState().gIsTable);

    ASSERT_TRUE(select(1, "Current Product List"));
    const Shown view = captureDisplay([&] { button->click(); });
    ASSERT_TRUE(view.seen);
    EXPECT_TRUE(view.text.startsWith("CREATE VIEW [Current Product List] AS ")) << view.text.toStdString();
    EXPECT_FALSE(appState().gIsTable);
    EXPECT_TRUE(f.messages->shown.empty()) << f.messages->lastText().toStdString();
}
