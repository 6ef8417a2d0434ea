// The main screen and the data search screen open the output screens: which commands are on for
// which kind, and what the file output screen is handed.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include "browser/frm_main.h"
#include "main_fixture.h"
#include "search_fixture.h"
#include "output/frm_import.h"
#include "output/frm_output_a.h"
#include "output/frm_output_z.h"
#include "ui/cls_list_view_ex.h"

using namespace quarnel;

namespace {

// The title of the modal screen the action opened and the text of one of its labels; the screen
// is closed again.
template <typename Screen>
QString openedLabel(const std::function<void()>& action, const char* label) {
    QString text = QStringLiteral("(none)");
    QTimer::singleShot(0, [&text, label] {
        auto* screen = qobject_cast<Screen*>(QApplication::activeModalWidget());
        if (!screen) return;
        auto* l = screen->template findChild<QLabel*>(QString::fromUtf8(label));
        text = l ? l->text() : screen->windowTitle();
        screen->done(0);
    });
    action();
    return text;
}

}  // namespace

TEST(OutputWiring, MainScreenOpensFileOutputImportAndBulkOutput) {
    quarnel::testing::ConnectedFixture f;
    QRNL_CONNECT_OR_SKIP(f, "jet4/northwind.mdb");
    frmMain screen;
    screen.S_Load();
    auto button = [&](const char* name) { return screen.findChild<QToolButton*>(QString::fromUtf8(name)); };
    auto* kinds = screen.findChild<QComboBox*>(QStringLiteral("cboKind"));
    EXPECT_TRUE(button("cmdTableOther_1")->isEnabled());
    EXPECT_TRUE(button("cmdTableOther_2")->isEnabled());
    EXPECT_TRUE(button("cmdSubForm_4")->isEnabled());
    kinds->setCurrentIndex(1);
    emit kinds->activated(1);
    EXPECT_TRUE(button("cmdTableOther_1")->isEnabled());
    EXPECT_FALSE(button("cmdTableOther_2")->isEnabled());
    kinds->setCurrentIndex(0);
    emit kinds->activated(0);

    auto& list = screen.listView();
    int shippers = -1;
    for (int r = 0; r < list.ListItemsCount(); ++r)
        if (list.ListItemsText(r, 0) == QStringLiteral("Shippers")) shippers = r;
    ASSERT_GE(shippers, 0);
    list.LV_SetIndex(shippers);
    EXPECT_EQ(openedLabel<frmOutputA>([&] { button("cmdTableOther_1")->click(); }, "lblSelect"),
              QStringLiteral("SELECT * FROM Shippers"));
    EXPECT_TRUE(appState().gIsTable);
    EXPECT_EQ(appState().gColumnCount, 2);
    EXPECT_EQ(openedLabel<frmImport>([&] { button("cmdTableOther_2")->click(); }, "none"),
              QStringLiteral("ファイルからデータをインポート"));
    EXPECT_EQ(openedLabel<frmOutputZ>([&] { button("cmdSubForm_4")->click(); }, "none"), QStringLiteral("一括ファイル出力"));
}

TEST(OutputWiring, SearchScreenHandsItsConditionToTheFileOutputScreen) {
    quarnel::testing::SearchFixture f;
    SEARCH_OR_SKIP(f, "Orders");
    f.setCondition(QStringLiteral("ShipCountry = 'Japan'\nORDER BY Freight"));
    QString where = QStringLiteral("(none)");
    QTimer::singleShot(0, [&where] {
        auto* screen = qobject_cast<frmOutputA*>(QApplication::activeModalWidget());
        if (!screen) return;
        where = screen->findChild<QPlainTextEdit*>(QStringLiteral("txtWhere"))->toPlainText();
        screen->done(0);
    });
    f.button("cmdOtherA_1")->click();
    EXPECT_EQ(where, QStringLiteral("ShipCountry = 'Japan'\nORDER BY Freight"));
    EXPECT_EQ(openedLabel<frmImport>([&] { f.button("cmdOtherA_2")->click(); }, "none"),
              QStringLiteral("ファイルからデータをインポート"));
}
