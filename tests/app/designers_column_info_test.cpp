// Column information: the list of the loaded columns and adding them to the dictionary.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTreeWidget>

#include "designers/frm_desc.h"
#include "util/cp932.h"
#include "designers_fixture.h"
#include "ui/cls_list_view_ex.h"

using namespace quarnel;
using quarnel::testing::DesignerFixture;
using quarnel::testing::withModal;

namespace {

ColumnInfo column(const char* name, int16_t adoType, int32_t size, bool pk, bool nullable, const char* def = "") {
    ColumnInfo c;
    c.Name = QString::fromUtf8(name);
    c.ADOType = adoType;
    c.DefinedSize = size;
    c.IsPK = pk ? -1 : 0;
    c.IsNullable = nullable ? -1 : 0;
    c.DefaultValue = QString::fromUtf8(def);
    return c;
}

// 顧客: a key, a unique text with a default, a foreign key with a comment, a decimal.
struct ColumnInfoView : DesignerFixture {
    ColumnInfoView() {
        AppState& s = appState();
        s.gColumns = {column("顧客ID", 3, 4, true, false), column("名前", 202, 40, false, false, "\"未設定\""),
                      column("地域", 202, 10, false, true), column("単価", 131, 18, false, true, "0")};
        s.gColumns[1].UniqueGroup = "1";
        s.gColumns[2].FKTable = "地域表";
        s.gColumns[2].Comment = "都道府県";
        s.gColumns[3].Scale = 2;
        s.gColumnCount = 3;
    }
    QString row(frmDesc& view, int r) {
        QStringList cells;
        for (int c = 0; c < 10; ++c) cells << view.listView().ListItemsText(r, c);
        return cells.join('|');
    }
};

}  // namespace

TEST(ColumnInformation, OneRowPerLoadedColumn) {
    ColumnInfoView f;
    frmDesc view;
    view.S_Fill();
    EXPECT_EQ(view.windowTitle(), "カラム情報一覧");
    QStringList headers;
    for (int c = 0; c < 10; ++c) headers << view.listView().listWidget()->headerItem()->text(c);
    EXPECT_EQ(headers, QStringList({"No", "カラム名", "データ型", "桁", "小数", "主キー", "NULL", "一意", "外部", "コメント"}));
    ASSERT_EQ(view.listView().ListItemsCount(), 4);
    EXPECT_EQ(f.row(view, 0), "1|顧客ID|長整数型|4||○|×|||");
    EXPECT_EQ(f.row(view, 1), "2|名前|テキスト型|40|||×|1||");
    EXPECT_EQ(f.row(view, 2), "3|地域|テキスト型|10|||||地域表|都道府県");
    EXPECT_EQ(f.row(view, 3), "4|単価|十進型|18|2|||||");
    auto* exit = view.findChild<QPushButton*>("cmdExit");
    EXPECT_EQ(exit->text(), "戻る");
    EXPECT_TRUE(exit->isDefault());
}

TEST(ColumnInformation, AddsEveryColumnToAMissingDictionary) {
    ColumnInfoView f;
    frmDesc view;
    view.findChild<QPushButton*>("cmdToDic")->click();
    // Sizes of every type, no unique mark even for the key, defaults as the catalog gave them.
    EXPECT_EQ(QString::fromStdString(qrnl::cp932::decode(f.dictionaryBytes())),
              "顧客ID\t長整数型\t4\t×\t\t\r\n"
              "名前\tテキスト型\t40\t×\t\"未設定\"\t\r\n"
              "地域\tテキスト型\t10\t\t\t\r\n"
              "単価\t十進型\t18\t\t0\t\r\n"
              "\r\n");
    ASSERT_EQ(f.messages->shown.size(), 1u);
    EXPECT_EQ(f.messages->shown[0].text, "辞書へ登録しました。");
    EXPECT_EQ(f.messages->shown[0].icon, MsgIcon::Information);
}

TEST(ColumnInformation, AddsOnlyTheNamesTheDictionaryLacksIgnoringCase) {
    ColumnInfoView f;
    f.writeDictionary(qrnl::cp932::encode("顧客id\tx\t0\t\t\t\r\n単価\r\n\r\n"));
    frmDesc view;
    view.S_AddToDictionary();
    EXPECT_EQ(QString::fromStdString(qrnl::cp932::decode(f.dictionaryBytes())),
              "顧客id\tx\t0\t\t\t\r\n単価\r\n\r\n"
              "名前\tテキスト型\t40\t×\t\"未設定\"\t\r\n"
              "地域\tテキスト型\t10\t\t\t\r\n"
              "\r\n");
    const std::string before = f.dictionaryBytes();
    view.S_AddToDictionary();
    EXPECT_EQ(f.dictionaryBytes(), before);
    EXPECT_EQ(f.messages->lastText(), "既に登録済みです！");
    EXPECT_EQ(f.messages->shown.back().icon, MsgIcon::Warning);
}

TEST(ColumnInformation, AWriteErrorIsShownWithItsNumber) {
    ColumnInfoView f;
    f.writeDictionary("");
    QFile::setPermissions(f.dicPath(), QFile::ReadOwner);
    frmDesc view;
    view.S_AddToDictionary();
    EXPECT_EQ(f.messages->lastText(), "75\r\nパス名が無効です。");
    EXPECT_EQ(f.messages->shown.back().icon, MsgIcon::Information);
    EXPECT_EQ(f.dictionaryBytes(), "");
}

TEST(ColumnInformation, DispInfoShowsModallyAndEscapeCloses) {
    ColumnInfoView f;
    int rows = -1;
    withModal<frmDesc>([] { frmDesc::S_DispInfo(); }, [&](frmDesc& view) {
        rows = view.listView().ListItemsCount();
        view.reject();
    });
    EXPECT_EQ(rows, 4);
}
