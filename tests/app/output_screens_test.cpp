// The choices of the file output screen and the bulk output screen, and the files they write
// that are not rows: column information, CREATE statements, workbooks.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>

#include "catalog/table_def.h"
#include "main_fixture.h"
#include "output/frm_output_a.h"
#include "output/frm_output_z.h"

using namespace quarnel;
using quarnel::testing::ConnectedFixture;

namespace {

QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString pathOf(QWidget& screen) { return screen.findChild<QLineEdit*>(QStringLiteral("txtPath"))->text(); }
void setPath(QWidget& screen, const QString& path) { screen.findChild<QLineEdit*>(QStringLiteral("txtPath"))->setText(path); }
bool enabled(QWidget& screen, const QString& name) { return screen.findChild<QWidget*>(name)->isEnabled(); }

// The compound-file signature every .xls workbook starts with.
const QByteArray kWorkbookSignature("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);

}  // namespace

TEST(FileOutputScreen, ContentsChooseTheFileTypeAndItsExtension) {
    ConnectedFixture f;
    appState().gPathA = f.dataDir.path() + QLatin1Char('/');
    frmOutputA screen;
    screen.S_Prepare(QStringLiteral("Order \"Details\""), QString());
    EXPECT_EQ(pathOf(screen), f.dataDir.path() + QStringLiteral("/Order Details.csv"));
    EXPECT_FALSE(enabled(screen, QStringLiteral("optFileType_4")));

    screen.optKind_Click(frmOutputA::kCreateSQL);
    EXPECT_EQ(screen.fileType(), frmOutputA::kSql);
    EXPECT_TRUE(pathOf(screen).endsWith(QStringLiteral(".sql")));
    EXPECT_FALSE(enabled(screen, QStringLiteral("optFileType_0")));
    EXPECT_FALSE(enabled(screen, QStringLiteral("optHeader_0")));

    screen.optKind_Click(frmOutputA::kData);
    EXPECT_EQ(screen.fileType(), frmOutputA::kCsv);
    EXPECT_TRUE(pathOf(screen).endsWith(QStringLiteral(".csv")));

    screen.findChild<QRadioButton*>(QStringLiteral("optFileType_3"))->setChecked(true);
    screen.optFileType_Click(frmOutputA::kExcelFast);
    EXPECT_TRUE(screen.findChild<QRadioButton*>(QStringLiteral("optHeader_1"))->isChecked());
    EXPECT_TRUE(screen.findChild<QRadioButton*>(QStringLiteral("optLine_1"))->isChecked());
    EXPECT_FALSE(enabled(screen, QStringLiteral("optHeader_0")));
    EXPECT_TRUE(pathOf(screen).endsWith(QStringLiteral(".xls")));

    // A path without a three-letter extension keeps its name.
    for (const char* path : {"/tmp/out", "/tmp/out.data"}) {
        setPath(screen, QString::fromUtf8(path));
        screen.optFileType_Click(frmOutputA::kTxt);
        EXPECT_EQ(pathOf(screen), QString::fromUtf8(path));
    }

    setPath(screen, QStringLiteral("  "));
    screen.cmdExe_Click();
    EXPECT_EQ(f.messages->lastText(), QStringLiteral("パスを入力して下さい。"));
}

TEST(FileOutputScreen, ColumnInformationCreateStatementAndWorkbooks) {
    ConnectedFixture f;
    QRNL_CONNECT_OR_SKIP(f, "jet4/northwind.mdb");
    appState().gIsTable = true;
    ASSERT_TRUE(S_LoadTableDef(QStringLiteral("Shippers")).isEmpty());
    frmOutputA screen;
    screen.S_Prepare(QStringLiteral("Shippers"), QString());

    const QString info = f.dataDir.path() + QStringLiteral("/info.csv");
    screen.optKind_Click(frmOutputA::kColumnInfo);
    setPath(screen, info);
    screen.cmdExe_Click();
    EXPECT_EQ(f.messages->lastText(), QStringLiteral("出力しました。"));
    const QByteArray bytes = fileBytes(info);
    EXPECT_TRUE(bytes.startsWith(QByteArray("\"No\",\"\x83\x4a\x83\x89\x83\x80\x96\xbc\",")));
    EXPECT_EQ(bytes.count("\r\n"), 4);  // the headings and three columns, one line break at the end
    EXPECT_TRUE(bytes.contains("\"1\",\"ShipperID\","));
    EXPECT_TRUE(bytes.endsWith("\"\"\r\n"));

    const QString sql = f.dataDir.path() + QStringLiteral("/create.sql");
    screen.optKind_Click(frmOutputA::kCreateSQL);
    setPath(screen, sql);
    screen.cmdExe_Click();
    const QByteArray create = fileBytes(sql);
    EXPECT_TRUE(create.startsWith("CREATE TABLE [Shippers]\r\n([ShipperID]"));
    EXPECT_TRUE(create.endsWith(");\r\n"));

    for (int content : {frmOutputA::kData, frmOutputA::kColumnInfo}) {
        SCOPED_TRACE(content);
        const QString xls = f.dataDir.path() + QStringLiteral("/book%1.xls").arg(content);
        screen.optKind_Click(content);
        screen.findChild<QRadioButton*>(QStringLiteral("optFileType_2"))->setChecked(true);
        screen.optFileType_Click(frmOutputA::kExcel);
        setPath(screen, xls);
        screen.cmdExe_Click();
        EXPECT_EQ(f.messages->lastText(), QStringLiteral("出力しました。"));
        EXPECT_TRUE(fileBytes(xls).startsWith(kWorkbookSignature));
    }
}

TEST(BulkOutputScreen, OneFileOrOneFilePerObject) {
    ConnectedFixture f;
    QRNL_CONNECT_OR_SKIP(f, "jet4/northwind.mdb");
    frmOutputZ screen;
    screen.S_Load();
    auto* list = screen.findChild<QListWidget*>(QStringLiteral("lstObject"));
    auto* sepFile = screen.findChild<QCheckBox*>(QStringLiteral("chkSepFile"));
    auto* contents = screen.findChild<QComboBox*>(QStringLiteral("cboFile"));
    const auto check = [&](const QStringList& names) {
        for (int i = 0; i < list->count(); ++i)
            list->item(i)->setCheckState(names.contains(list->item(i)->text()) ? Qt::Checked : Qt::Unchecked);
    };

    screen.cmdExe_Click();
    EXPECT_EQ(f.messages->lastText(), QStringLiteral("出力対象が選択されていません！"));

    check({QStringLiteral("Shippers"), QStringLiteral("Categories")});
    contents->setCurrentIndex(frmOutputZ::kCreateSQL);
    screen.cboFile_Click();
    sepFile->setChecked(false);
    const QString one = f.dataDir.path() + QStringLiteral("/all.sql");
    setPath(screen, one);
    screen.cmdExe_Click();
    EXPECT_EQ(f.messages->lastText(), QStringLiteral("出力が完了しました"));
    const QByteArray sql = fileBytes(one);
    const qsizetype categories = sql.indexOf("CREATE TABLE [Categories]");
    const qsizetype shippers = sql.indexOf("CREATE TABLE [Shippers]");
    EXPECT_TRUE(categories >= 0 && shippers > categories) << sql.toStdString();
    EXPECT_TRUE(sql.contains(");\r\n\r\n\r\n\r\nCREATE TABLE [Shippers]")) << sql.toStdString();

    sepFile->setChecked(true);
    setPath(screen, f.dataDir.path() + QStringLiteral("/missing"));
    screen.cmdExe_Click();
    EXPECT_TRUE(f.messages->lastText().startsWith(QStringLiteral("フォルダ[") + f.dataDir.path() +
                                                   QStringLiteral("/missing/]が存在しません！\r\n")));

    for (int content : {frmOutputZ::kDocCsv, frmOutputZ::kDocExcel, frmOutputZ::kDataExcel}) {
        SCOPED_TRACE(content);
        contents->setCurrentIndex(content);
        screen.cboFile_Click();
        setPath(screen, f.dataDir.path());
        screen.cmdExe_Click();
        EXPECT_EQ(f.messages->lastText(), QStringLiteral("出力が完了しました"));
        const QString ext = content == frmOutputZ::kDocCsv ? QStringLiteral(".csv") : QStringLiteral(".xls");
        for (const char* name : {"Shippers", "Categories"}) {
            const QByteArray bytes = fileBytes(f.dataDir.path() + QLatin1Char('/') + QString::fromUtf8(name) + ext);
            if (content == frmOutputZ::kDocCsv)
                EXPECT_TRUE(bytes.startsWith("\"No\",")) << name;
            else
                EXPECT_TRUE(bytes.startsWith(kWorkbookSignature)) << name;
        }
    }
}
