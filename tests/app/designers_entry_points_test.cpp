// The ways into the column dictionary and column information from the main screen, the data
// search screen and the record editor, on the Northwind sample database.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>

#include <memory>

#include "browser/frm_main.h"
#include "data/frm_master_a.h"
#include "data/frm_master_b.h"
#include "designers/frm_desc.h"
#include "designers/frm_dic_mst.h"
#include "designers/main_list_refresh.h"
#include "designers_fixture.h"
#include "main_fixture.h"
#include "ui/cls_list_view_ex.h"
#include "util/cp932.h"

using namespace quarnel;
using quarnel::testing::ConnectedFixture;
using quarnel::testing::withModal;

namespace {

struct Entry : ConnectedFixture {
    std::unique_ptr<frmMain> screen;
    bool open() {
        if (!connect(QStringLiteral("jet4/northwind.mdb"))) return false;
        screen = std::make_unique<frmMain>();
        screen->S_Load();
        return true;
    }
    template <typename T>
    T* control(const QString& name) const {
        return screen->findChild<T*>(name);
    }
    void chooseKind(int kind) {
        auto* kinds = control<QComboBox>("cboKind");
        kinds->setCurrentIndex(kind);
        emit kinds->activated(kind);
    }
    void select(const QString& name) {
        auto& list = screen->listView();
        for (int r = 0; r < list.ListItemsCount(); ++r)
            if (list.ListItemsText(r, 0) == name) list.LV_SetIndex(r);
    }
    // The first column of every row the column information view showed.
    QStringList columnInfoNames(const std::function<void()>& open) {
        QStringList names;
        withModal<frmDesc>(open, [&](frmDesc& view) {
            for (int r = 0; r < view.listView().ListItemsCount(); ++r) names << view.listView().ListItemsText(r, 1);
            view.reject();
        });
        return names;
    }
};

#define OPEN_OR_SKIP(f) \
    if (!(f).open()) GTEST_SKIP() << "test database jet4/northwind.mdb missing"

}  // namespace

TEST(DesignerEntries, MainScreenOffersColumnInformationForTablesAndViewsAndTheOtherDesignersAlways) {
    Entry f;
    OPEN_OR_SKIP(f);
    auto on = [&](const char* name) { return f.control<QToolButton>(name)->isEnabled(); };
    auto menuOn = [&](const char* name) { return f.control<QAction>(name)->isEnabled(); };
    const bool columnInfo[] = {true, true, false, false, false};
    for (int kind = 0; kind < 5; ++kind) {
        f.chooseKind(kind);
        EXPECT_EQ(on("cmdTableOther_0"), columnInfo[kind]) << kind;
        EXPECT_EQ(menuOn("mnuTableOther_0"), columnInfo[kind]) << kind;
        for (int screen : {0, 1, 2, 6}) {
            EXPECT_TRUE(on(QStringLiteral("cmdSubForm_%1").arg(screen).toUtf8().constData())) << screen;
            EXPECT_TRUE(menuOn(QStringLiteral("mnuSubForm_%1").arg(screen).toUtf8().constData())) << screen;
        }
        EXPECT_FALSE(on("cmdSubForm_3"));  // the user screen
    }
}

TEST(DesignerEntries, MainScreenColumnInformationOfTheSelectedTableOrView) {
    Entry f;
    OPEN_OR_SKIP(f);
    f.select("Categories");
    EXPECT_EQ(f.columnInfoNames([&] { f.control<QToolButton>("cmdTableOther_0")->click(); }),
              QStringList({"CategoryID", "CategoryName", "Description", "Picture"}));
    EXPECT_TRUE(appState().gIsTable);
    f.chooseKind(1);
    f.select("Category Sales for 1997");
    EXPECT_EQ(f.columnInfoNames([&] { f.control<QAction>("mnuTableOther_0")->trigger(); }),
              QStringList({"CategoryName", "CategorySales"}));
    EXPECT_FALSE(appState().gIsTable);
    EXPECT_FALSE(appState().gViewDefinition.isEmpty());
    EXPECT_TRUE(f.messages->shown.empty()) << f.messages->lastText().toStdString();
}

TEST(DesignerEntries, MainScreenColumnInformationWithoutASelectionAsksForOne) {
    Entry f;
    OPEN_OR_SKIP(f);
    f.screen->listView().listWidget()->clearSelection();
    f.screen->S_ShowColumnInfo();
    EXPECT_EQ(f.messages->lastText(), "テーブルを選択して下さい！");
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST(DesignerEntries, DictionaryEditorTakesTheMainScreensPlace) {
    Entry f;
    OPEN_OR_SKIP(f);
    f.screen->show();
    f.control<QToolButton>("cmdSubForm_6")->click();
    QPointer<QWidget> editor;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "frmDicMst" && w->isVisible()) editor = w;
    ASSERT_TRUE(editor);
    EXPECT_FALSE(f.screen->isVisible());
    editor->close();
    QApplication::processEvents();
    EXPECT_TRUE(f.screen->isVisible());
    delete editor.data();
}

TEST(DesignerEntries, DesignersRefreshTheMainScreensListOfTheirKind) {
    Entry f;
    OPEN_OR_SKIP(f);
    const int tables = f.screen->listView().ListItemsCount();
    f.screen->listView().ListItemsRemove(0);
    S_RefreshMainList(1);  // another kind than the one shown: the list stays
    EXPECT_EQ(f.screen->listView().ListItemsCount(), tables - 1);
    S_RefreshMainList(0);
    EXPECT_EQ(f.screen->listView().ListItemsCount(), tables);
    f.screen.reset();
    S_RefreshMainList(0);  // no main screen: nothing to do
}

TEST(DesignerEntries, SearchScreenAndRecordEditorShowColumnInformationWithDefaults) {
    Entry f;
    OPEN_OR_SKIP(f);
    f.select("Products");
    f.screen->S_OpenObject();
    frmMasterA* search = f.screen->searchScreen();
    ASSERT_NE(search, nullptr);
    auto* info = search->findChild<QPushButton*>("cmdOtherA_0");
    ASSERT_TRUE(info->isEnabled());
    QStringList names;
    withModal<frmDesc>([&] { info->click(); }, [&](frmDesc& view) {
        names << view.listView().ListItemsText(0, 1);
        view.findChild<QPushButton*>("cmdToDic")->click();
        view.reject();
    });
    EXPECT_EQ(names, QStringList({"ProductID"}));
    EXPECT_EQ(f.messages->lastText(), "辞書へ登録しました。");
    // The search loads no defaults; the dictionary gets them all the same.
    const QString dictionary = QString::fromStdString(qrnl::cp932::decode([&] {
        QFile file(appState().gDicPath);
        file.open(QIODevice::ReadOnly);
        return file.readAll().toStdString();
    }()));
    EXPECT_TRUE(dictionary.contains("\r\nUnitPrice\t通貨型\t8\t\t0\t\r\n")) << dictionary.toStdString();

    frmMasterB* editor = search->recordEditor();
    ASSERT_NE(editor, nullptr);
    auto* editorInfo = editor->findChild<QPushButton*>("cmdInfo");
    ASSERT_TRUE(editorInfo->isEnabled());
    names.clear();
    withModal<frmDesc>([&] { editorInfo->click(); }, [&](frmDesc& view) {
        names << view.listView().ListItemsText(1, 1);
        view.reject();
    });
    EXPECT_EQ(names, QStringList({"ProductName"}));
    search->close();
}
