// Workbooks the output screens write, read back by independent readers (xlrd and LibreOffice): a
// Japanese table's rows in both Excel forms, its design document, and a table longer than a sheet.
#include <gtest/gtest.h>

#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>

#include "catalog/table_def.h"
#include "core/app_state.h"
#include "main_fixture.h"
#include "output/frm_output_a.h"
#include "output/frm_output_z.h"
#include "screenshot_support.h"
#include "xls/readers.h"

using namespace quarnel;
using quarnel::testing::ConnectedFixture;
using xls::testing::libreOfficeCsv;
using xls::testing::linesStartingWith;
using xls::testing::xlrdDump;

namespace {

const QString kShippers = QStringLiteral("運送会社");

// The file output screen on `table`, set to write `kind` as `fileType` to `path`, then run.
void writeThroughScreen(frmOutputA& screen, int kind, int fileType, const QString& path) {
    screen.optKind_Click(kind);
    screen.findChild<QRadioButton*>(QStringLiteral("optFileType_%1").arg(fileType))->setChecked(true);
    screen.optFileType_Click(fileType);
    screen.findChild<QLineEdit*>(QStringLiteral("txtPath"))->setText(path);
    screen.cmdExe_Click();
}

void prepare(frmOutputA& screen, const QString& table) {
    appState().gIsTable = true;
    ASSERT_TRUE(S_LoadTableDef(table).isEmpty());
    screen.S_Prepare(table, QString());
}

}  // namespace

TEST(OutputWorkbooks, AJapaneseTablesRowsInBothExcelForms) {
    ConnectedFixture f;
    QRNL_CONNECT_OR_SKIP(f, "japanese/satoron_satorun_Northwind_ja.mdb");
    frmOutputA screen;
    prepare(screen, kShippers);
    const std::string expected =
        "運送コード,運送会社,電話番号\n1,アカネコ,(03) 3955-98xx\n2,トマト,(03) 3681-31xx\n3,ペンギン,(03) 3566-99xx\n";
    for (int fileType : {frmOutputA::kExcel, frmOutputA::kExcelFast}) {
        SCOPED_TRACE(fileType);
        const QString path = f.dataDir.path() + QStringLiteral("/rows%1.xls").arg(fileType);
        writeThroughScreen(screen, frmOutputA::kData, fileType, path);
        EXPECT_EQ(f.messages->lastText(), QStringLiteral("出力しました。"));

        const auto sheets = libreOfficeCsv(path.toStdString(), f.dataDir.path().toStdString());
        ASSERT_EQ(sheets.size(), 1u);
        ASSERT_EQ(sheets.count(kShippers.toStdString()), 1u);
        EXPECT_EQ(sheets.at(kShippers.toStdString()), expected);

        const std::string dump = xlrdDump(path.toStdString(), "1,2");
        EXPECT_NE(dump.find("運送会社!size 4 x 3"), std::string::npos) << dump;
        // Text columns keep the text format, so Excel shows codes such as "(03)" as typed.
        EXPECT_NE(dump.find("運送会社!B2 text \"アカネコ\" | ＭＳ ゴシック,220 | @"), std::string::npos) << dump;
        const bool bordered = fileType == frmOutputA::kExcel;
        EXPECT_EQ(linesStartingWith(dump, "運送会社!A1 ").find("border=thin") != std::string::npos, bordered) << dump;
    }
}

TEST(OutputWorkbooks, AJapaneseTablesDesignDocument) {
    ConnectedFixture f;
    QRNL_CONNECT_OR_SKIP(f, "japanese/satoron_satorun_Northwind_ja.mdb");
    frmOutputA screen;
    prepare(screen, kShippers);
    const QString path = f.dataDir.path() + QStringLiteral("/design.xls");
    writeThroughScreen(screen, frmOutputA::kColumnInfo, frmOutputA::kExcel, path);
    EXPECT_EQ(f.messages->lastText(), QStringLiteral("出力しました。"));

    const auto sheets = libreOfficeCsv(path.toStdString(), f.dataDir.path().toStdString());
    ASSERT_EQ(sheets.count(kShippers.toStdString()), 1u);
    const std::string& csv = sheets.at(kShippers.toStdString());
    EXPECT_EQ(csv.substr(0, csv.find('\n')), "No,カラム名,データ型,桁数,小数,主キー,NULL,初期値,一意,外部参照");
    EXPECT_NE(csv.find("\n1,運送コード,"), std::string::npos) << csv;
    EXPECT_NE(csv.find("\n3,電話番号,"), std::string::npos) << csv;
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 4) << csv;
    const std::string heading = linesStartingWith(xlrdDump(path.toStdString(), "1"), "運送会社!B1 ");
    EXPECT_NE(heading.find("text \"カラム名\" | ＭＳ ゴシック,220"), std::string::npos) << heading;
    EXPECT_NE(heading.find("border=thin | align=center"), std::string::npos) << heading;
}

// Both forms stop at the sheet's last row, keep what they wrote and say the rest was left out.
TEST(OutputWorkbooks, ATableLongerThanASheetStopsAtItsLastRowAndSaysSo) {
    ConnectedFixture f;
    QRNL_CONNECT_OR_SKIP(f, "big/big_orders_200k.mdb");
    frmOutputA screen;
    prepare(screen, QStringLiteral("Orders"));
    for (int fileType : {frmOutputA::kExcel, frmOutputA::kExcelFast}) {
        SCOPED_TRACE(fileType);
        const QString path = f.dataDir.path() + QStringLiteral("/orders%1.xls").arg(fileType);
        writeThroughScreen(screen, frmOutputA::kData, fileType, path);
        EXPECT_EQ(f.messages->lastText(), QStringLiteral("Excelのシートの行数の上限(65,536行)に達しました。\r\n"
                                                         "出力処理を中断しました。(途中までのデータは出力)"));
        const std::string dump = xlrdDump(path.toStdString(), "65536");
        EXPECT_NE(dump.find("Orders!size 65536 x "), std::string::npos) << linesStartingWith(dump, "Orders!size");
        EXPECT_NE(dump.find("Orders!A65536 number 65535.0"), std::string::npos) << linesStartingWith(dump, "Orders!A");
    }
}

// The bulk output's one workbook: a sheet per table, in the list's order, each a design document
// with headings and borders; drawn by LibreOffice for the documentation when asked.
TEST(OutputWorkbooks, JapaneseTablesDesignDocumentsInOneBulkWorkbook) {
    ConnectedFixture f;
    QRNL_CONNECT_OR_SKIP(f, "japanese/satoron_satorun_Northwind_ja.mdb");
    frmOutputZ screen;
    screen.S_Load();
    auto* list = screen.findChild<QListWidget*>(QStringLiteral("lstObject"));
    const QStringList wanted = {kShippers, QStringLiteral("商品区分")};
    QStringList order;
    for (int i = 0; i < list->count(); ++i) {
        const bool take = wanted.contains(list->item(i)->text());
        list->item(i)->setCheckState(take ? Qt::Checked : Qt::Unchecked);
        if (take) order << list->item(i)->text();
    }
    ASSERT_EQ(order.size(), 2);
    screen.findChild<QComboBox*>(QStringLiteral("cboFile"))->setCurrentIndex(frmOutputZ::kDocExcel);
    screen.cboFile_Click();
    screen.findChild<QCheckBox*>(QStringLiteral("chkSepFile"))->setChecked(false);
    const QString path = f.dataDir.path() + QStringLiteral("/documents.xls");
    screen.findChild<QLineEdit*>(QStringLiteral("txtPath"))->setText(path);
    screen.cmdExe_Click();
    EXPECT_EQ(f.messages->lastText(), QStringLiteral("出力が完了しました"));

    const std::string dump = xlrdDump(path.toStdString(), "1,2");
    EXPECT_EQ(linesStartingWith(dump, "sheets: "), "sheets: " + order.join(QStringLiteral(", ")).toStdString());
    for (const QString& sheet : order) {
        const std::string heading = linesStartingWith(dump, sheet.toStdString() + "!A1 ");
        EXPECT_NE(heading.find("text \"No\" | ＭＳ ゴシック,220"), std::string::npos) << heading;
        EXPECT_NE(heading.find("border=thin | align=center"), std::string::npos) << heading;
    }
    const auto sheets = libreOfficeCsv(path.toStdString(), f.dataDir.path().toStdString());
    ASSERT_EQ(sheets.count(kShippers.toStdString()), 1u);
    EXPECT_NE(sheets.at(kShippers.toStdString()).find("\n2,運送会社,"), std::string::npos);

    const QString target = quarnel::testing::screenshotFolder();
    if (target.isEmpty()) return;
    frmOutputA single;
    prepare(single, kShippers);
    const QString one = f.dataDir.path() + QStringLiteral("/design.xls");
    writeThroughScreen(single, frmOutputA::kColumnInfo, frmOutputA::kExcel, one);
    const std::string work = f.dataDir.path().toStdString();
    xls::testing::libreOfficePicture(one.toStdString(), (target + QStringLiteral("/design_document_excel.png")).toStdString(), work);
    xls::testing::libreOfficePicture(path.toStdString(),
                                     (target + QStringLiteral("/design_document_bulk_excel.png")).toStdString(), work);
}
