// The dictionary editor and picker on a dictionary file made by hand.
#include <gtest/gtest.h>

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>

#include "designers/column_dictionary.h"
#include "designers/dictionary_list.h"
#include "designers/frm_column.h"
#include "designers/frm_dic_list.h"
#include "designers/frm_dic_mst.h"
#include "designers_fixture.h"
#include "ui/cls_list_view_ex.h"

using namespace quarnel;
using quarnel::testing::DesignerFixture;
using quarnel::testing::kHandMadeDictionary;
using quarnel::testing::withModal;

namespace {

QStringList column(clsListViewEX& list, int c) {
    QStringList cells;
    for (int r = 0; r < list.ListItemsCount(); ++r) cells << list.ListItemsText(r, c);
    return cells;
}

QStringList headers(clsListViewEX& list) {
    QStringList texts;
    QTreeWidgetItem* header = list.listWidget()->headerItem();
    for (int c = 0; c < header->columnCount(); ++c) texts << header->text(c);
    return texts;
}

struct Editor : DesignerFixture {
    frmDicMst editor;
    clsListViewEX& list() { return editor.listView(); }
    void load() {
        writeDictionary(kHandMadeDictionary);
        editor.S_Load();
    }
};

}  // namespace

TEST(DictionaryEditor, ListsTheEntriesAndSavesThemUnchanged) {
    Editor f;
    f.load();
    EXPECT_EQ(f.editor.windowTitle(), "カラム辞書編集画面面");
    EXPECT_EQ(headers(f.list()), QStringList({"カラム名", "データ型", "サイズ", "NULL", "DEFAULT", "一意"}));
    EXPECT_EQ(column(f.list(), 0), QStringList({"顧客コード", "会社名", "単価", "受注日"}));
    EXPECT_EQ(column(f.list(), 5), QStringList({"○", "", "", ""}));
    EXPECT_EQ(f.list().ListItemsSelectIndex(), 0);
    QFile::remove(f.dicPath());
    f.editor.S_Save();
    EXPECT_EQ(f.dictionaryBytes(), kHandMadeDictionary);
    EXPECT_TRUE(f.messages->shown.empty());
}

TEST(DictionaryEditor, DeleteSelectsTheNextRowOrTheNewLastAndSaveWritesTheRest) {
    Editor f;
    f.load();
    f.list().LV_SetIndex(1);
    f.editor.findChild<QToolButton*>("cmdEdit_1")->click();
    EXPECT_EQ(column(f.list(), 0), QStringList({"顧客コード", "単価", "受注日"}));
    EXPECT_EQ(f.list().ListItemsSelectIndex(), 1);
    f.list().LV_SetIndex(2);
    f.editor.S_DeleteColumn();
    EXPECT_EQ(f.list().ListItemsSelectIndex(), 1);
    f.editor.S_DeleteColumn();
    f.editor.S_DeleteColumn();
    EXPECT_EQ(f.list().ListItemsCount(), 0);
    f.editor.S_DeleteColumn();  // nothing selected: nothing happens
    f.editor.findChild<QToolButton*>("cmdSave")->click();
    EXPECT_EQ(f.dictionaryBytes(), "\r\n");
    EXPECT_TRUE(f.messages->shown.empty());
}

TEST(DictionaryEditor, ChangeTakesTheColumnDialogsResult) {
    Editor f;
    f.load();
    f.list().LV_SetIndex(1);
    QString handed;
    withModal<frmColumn>([&] { f.editor.S_EditColumn(); }, [&](frmColumn& d) {
        handed = d.result();
        d.findChild<QLineEdit*>("txtFieldName")->setText("取引先名");
        d.findChild<QLineEdit*>("txtLen")->setText("60");
        d.S_Register();
    });
    EXPECT_EQ(handed, "会社名\tテキスト型\t40\t×\t'未設定'\t");
    EXPECT_EQ(F_DictionaryRow(f.list(), 1).text(), "取引先名\tテキスト型\t60\t×\t'未設定'\t");
    withModal<frmColumn>([&] { f.editor.S_EditColumn(); }, [](frmColumn& d) { d.reject(); });
    EXPECT_EQ(F_DictionaryRow(f.list(), 1).text(), "取引先名\tテキスト型\t60\t×\t'未設定'\t");
    // The file changes only when saved.
    EXPECT_EQ(f.dictionaryBytes(), kHandMadeDictionary);
}

TEST(DictionaryEditor, SortsSizesAsNumbersAndTurnsTheDirection) {
    Editor f;
    f.writeDictionary("B\tt\t20\t\t\t\r\nA\tt\t5\t\t\t\r\nb\tt\t100\t\t\t\r\n");
    f.editor.S_Load();
    emit f.list().ColumnClick(2);
    EXPECT_EQ(column(f.list(), 2), QStringList({"5", "20", "100"}));
    emit f.list().ColumnClick(2);
    EXPECT_EQ(column(f.list(), 2), QStringList({"100", "20", "5"}));
    emit f.list().ColumnClick(0);
    EXPECT_EQ(column(f.list(), 0), QStringList({"A", "B", "b"}));
    f.editor.S_Save();
    EXPECT_EQ(f.dictionaryBytes(), "A\tt\t5\t\t\t\r\nB\tt\t20\t\t\t\r\nb\tt\t100\t\t\t\r\n\r\n");
}

TEST(DictionaryEditor, ReadAndSaveErrorsAreReported) {
    Editor f;
    ASSERT_TRUE(QDir().mkpath(f.dicPath()));
    f.editor.S_Load();
    ASSERT_EQ(f.messages->shown.size(), 1u);
    EXPECT_EQ(f.messages->shown[0].text, "カラム辞書情報の取得失敗！\r\n\r\n" + f.dicPath() + "が見つかりません");
    EXPECT_EQ(f.messages->shown[0].icon, MsgIcon::Warning);
    QDir().rmdir(f.dicPath());
    f.writeDictionary(kHandMadeDictionary);
    QFile::setPermissions(f.dicPath(), QFile::ReadOwner);
    f.editor.S_Load();
    f.editor.S_DeleteColumn();
    f.editor.S_Save();
    EXPECT_EQ(f.messages->lastText(), "辞書の保存失敗！\r\n\r\nパス名が無効です。");
    EXPECT_EQ(f.dictionaryBytes(), kHandMadeDictionary);
}

TEST(DictionaryEditor, OpensInThePlaceOfItsCallerAndGivesItBack) {
    DesignerFixture f;
    QWidget caller;
    caller.show();
    QPointer<frmDicMst> editor = frmDicMst::S_Show(&caller);
    EXPECT_FALSE(caller.isVisible());
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->listView().ListItemsCount(), 0);
    editor->close();
    QApplication::processEvents();
    EXPECT_TRUE(caller.isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(editor.isNull());
}

TEST(DictionaryPicker, GivesTheSelectedEntryOrNothing) {
    DesignerFixture f;
    f.writeDictionary(kHandMadeDictionary);
    QString result = "unset";
    withModal<frmDicList>([&] { result = frmDicList::F_ShowForm(); }, [](frmDicList& d) {
        EXPECT_EQ(d.windowTitle(), "カラム辞書リスト");
        EXPECT_EQ(d.listView().ListItemsCount(), 4);
        d.findChild<QPushButton*>("cmdSelect")->click();  // nothing selected yet: stays open
        EXPECT_TRUE(d.isVisible());
        d.listView().LV_SetIndex(3);
        d.findChild<QPushButton*>("cmdSelect")->click();
    });
    EXPECT_EQ(result, "受注日\t日付型\t0\t\t#2001/01/01#\t");
    withModal<frmDicList>([&] { result = frmDicList::F_ShowForm(); }, [](frmDicList& d) {
        d.listView().LV_SetIndex(0);
        emit d.listView().DBClick();
    });
    EXPECT_EQ(result, "顧客コード\tテキスト型\t5\t×\t\t○");
    withModal<frmDicList>([&] { result = frmDicList::F_ShowForm(); }, [](frmDicList& d) {
        d.listView().LV_SetIndex(0);
        d.close();
    });
    EXPECT_EQ(result, "");
    withModal<frmDicList>([&] { result = frmDicList::F_ShowForm(); }, [](frmDicList& d) {
        d.listView().LV_SetIndex(0);
        d.findChild<QPushButton*>("cmdCancel")->click();
    });
    EXPECT_EQ(result, "");
    EXPECT_EQ(f.dictionaryBytes(), kHandMadeDictionary);
}

TEST(DictionaryPicker, MissingDictionaryIsAnEmptyListWithoutAMessage) {
    DesignerFixture f;
    frmDicList picker;
    picker.S_Load();
    EXPECT_EQ(picker.listView().ListItemsCount(), 0);
    picker.S_Select();
    EXPECT_EQ(picker.result(), "");
    EXPECT_TRUE(f.messages->shown.empty());
}
