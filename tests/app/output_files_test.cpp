// The file output and import screens on copies of real Access files: exported bytes, the
// export-then-import round trip and the import's refusals, each file checked afterwards by
// `qrnl check`, mdbtools and Jackcess.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QRadioButton>

#include "catalog/table_def.h"
#include "core/sql_exec.h"
#include "core/row_count.h"
#include "core/identifiers.h"
#include "output/definition_sql.h"
#include "file_oracles.h"
#include "main_fixture.h"
#include "output/frm_import.h"
#include "output/frm_output_a.h"
#include "output/output_query.h"
#include "output/import_rows.h"
#include "util/cp932.h"

using namespace quarnel;
using quarnel::testing::ConnectedFixture;
using quarnel::testing::expectSoundFile;

namespace {

QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool run(const QString& sql) {
    QString error;
    int32_t affected = 0;
    const bool done = F_ExecSQL(sql, error, true, affected);
    if (!done) ADD_FAILURE() << sql.toStdString() << "\n" << error.toStdString();
    return done;
}

int rowCount(const QString& table) {
    auto n = F_CountRows(QStringLiteral("SELECT COUNT(*) FROM [") + table + QStringLiteral("]"), appState().gConnectString);
    return n.isOk() ? *n : -1;
}

void loadTable(const QString& table) {
    appState().gIsTable = true;
    ASSERT_TRUE(S_LoadTableDef(table).isEmpty());
}

// Exports through the file output screen as the user would: content, file type, header, path.
void exportThroughScreen(const QString& table, int content, int fileType, bool header, const QString& path,
                         const QString& where = QString()) {
    loadTable(table);
    frmOutputA screen;
    screen.S_Prepare(table, where);
    screen.optKind_Click(content);
    if (content == frmOutputA::kData || content == frmOutputA::kColumnInfo) {
        screen.findChild<QRadioButton*>(QStringLiteral("optFileType_%1").arg(fileType))->setChecked(true);
        screen.optFileType_Click(fileType);
    }
    screen.findChild<QRadioButton*>(header ? QStringLiteral("optHeader_0") : QStringLiteral("optHeader_1"))->setChecked(true);
    screen.findChild<QLineEdit*>(QStringLiteral("txtPath"))->setText(path);
    screen.cmdExe_Click();
}

void importThroughScreen(ConnectedFixture& f, const QString& table, const QString& file, bool tab = false,
                         bool skipHeader = false) {
    loadTable(table);
    frmImport screen;
    screen.S_Prepare(table);
    screen.findChild<QRadioButton*>(tab ? QStringLiteral("optSep_1") : QStringLiteral("optSep_0"))->setChecked(true);
    if (skipHeader) screen.findChild<QCheckBox*>(QStringLiteral("chkNoOneRead"))->setChecked(true);
    f.messages->files << file;
    screen.cmdImport_Click();
}

QString lastMessage(ConnectedFixture& f) { return f.messages->lastText(); }

}  // namespace

TEST(OutputQuery, TheConditionIsOneLineAndTheUsersOrderReplacesTheKeyOrder) {
    ConnectedFixture f;
    appState().gOrderByPK = QStringLiteral("[ID]");
    struct Case {
        const char* where;
        const char* sql;
        const char* count;
    } cases[] = {
        {"", "SELECT * FROM [T] ORDER BY [ID]", "SELECT COUNT(*) FROM [T]"},
        {" \r\n ", "SELECT * FROM [T] ORDER BY [ID]", "SELECT COUNT(*) FROM [T]"},
        {"  A = 1 \r\n AND B = 2 ", "SELECT * FROM [T] WHERE A = 1 AND B = 2 ORDER BY [ID]",
         "SELECT COUNT(*) FROM [T] WHERE A = 1 AND B = 2"},
        {"A = 1\r\norder by B DESC", "SELECT * FROM [T] WHERE A = 1  order by B DESC", "SELECT COUNT(*) FROM [T] WHERE A = 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        EXPECT_EQ(F_GetOutputSQL(QStringLiteral("T"), QString::fromUtf8(c.where)), QString::fromUtf8(c.sql));
        EXPECT_EQ(F_GetOutputCountSQL(QStringLiteral("T"), QString::fromUtf8(c.where)), QString::fromUtf8(c.count));
    }
}

TEST(OutputFiles, SmallTablesAreWrittenByteForByteInEveryTextForm) {
    ConnectedFixture f;
    QRNL_CONNECT_OR_SKIP(f, "jet4/northwind.mdb");
    const QString out = f.dataDir.path() + QStringLiteral("/Shippers.csv");
    struct Case {
        int content, fileType;
        bool header;
        const char* where;
        const char* bytes;
    } cases[] = {
        {frmOutputA::kData, frmOutputA::kCsv, true, "",
         "\"ShipperID\",\"CompanyName\",\"Phone\"\r\n\"1\",\"Speedy Express\",\"(503) 555-9831\"\r\n"
         "\"2\",\"United Package\",\"(503) 555-3199\"\r\n\"3\",\"Federal Shipping\",\"(503) 555-9931\"\r\n"},
        {frmOutputA::kData, frmOutputA::kTxt, false, "ShipperID > 1\r\nORDER BY ShipperID DESC",
         "\"3\"\t\"Federal Shipping\"\t\"(503) 555-9931\"\r\n\"2\"\t\"United Package\"\t\"(503) 555-3199\"\r\n"},
        {frmOutputA::kInsertSQL, frmOutputA::kSql, false, "ShipperID = 2",
         "INSERT INTO Shippers VALUES(2, 'United Package', '(503) 555-3199');\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        QFile::remove(out);
        exportThroughScreen(QStringLiteral("Shippers"), c.content, c.fileType, c.header, out, QString::fromUtf8(c.where));
        EXPECT_EQ(fileBytes(out), QByteArray(c.bytes));
        EXPECT_EQ(lastMessage(f), QStringLiteral("出力しました。"));
    }
    exportThroughScreen(QStringLiteral("Shippers"), frmOutputA::kData, frmOutputA::kCsv, true, out, "ShipperID = 99");
    EXPECT_EQ(lastMessage(f), QStringLiteral("データはありません！"));
}

// A Japanese table and an Access 97 table, every value quoted, in code page 932 with CRLF.
TEST(OutputFiles, JapaneseAndAccess97TablesAreWrittenByteForByte) {
    struct Case {
        const char* file;
        bool access97;
        const char* table;
        const char* where;
        const char* text;  // UTF-8; the file holds it in code page 932
    } cases[] = {
        {"japanese/satoron_satorun_Northwind_ja.mdb", false, "運送会社", "",
         "\"運送コード\",\"運送会社\",\"電話番号\"\r\n\"1\",\"アカネコ\",\"(03) 3955-98xx\"\r\n"
         "\"2\",\"トマト\",\"(03) 3681-31xx\"\r\n\"3\",\"ペンギン\",\"(03) 3566-99xx\"\r\n"},
        {"jet3/testV1997.mdb", true, "Table1", "1 = 1 ORDER BY A",
         "\"A\",\"B\",\"C\",\"D\",\"E\",\"F\",\"G\",\"H\",\"I\"\r\n"
         "\"a\",\"b\",\"0\",\"0\",\"0\",\"0\",\"1981/12/12\",\"0\",\"False\"\r\n"
         "\"abcdefg\",\"hijklmnop\",\"2\",\"222\",\"333333333\",\"444.555\",\"1974/09/21\",\"3.5\",\"True\"\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        ConnectedFixture f;
        if (!f.connect(QString::fromUtf8(c.file), c.access97)) GTEST_SKIP() << "test database missing";
        const QString out = f.dataDir.path() + QStringLiteral("/out.csv");
        exportThroughScreen(QString::fromUtf8(c.table), frmOutputA::kData, frmOutputA::kCsv, true, out,
                            QString::fromUtf8(c.where));
        EXPECT_EQ(fileBytes(out), QByteArray::fromStdString(qrnl::cp932::encode(c.text)));
    }
}

TEST(OutputFiles, JapaneseTextIsWrittenInCodePage932WithItsQuotesDoubled) {
    ConnectedFixture f;
    QRNL_CONNECT_OR_SKIP(f, "jet4/northwind.mdb");
    ASSERT_TRUE(run(QStringLiteral("INSERT INTO Shippers (CompanyName, Phone) VALUES ('山田 \"太郎\"', 'a,b')")));
    ASSERT_TRUE(run(QStringLiteral("INSERT INTO Shippers (CompanyName, Phone) VALUES ('タブ\t改行\r\n', NULL)")));
    const QString out = f.dataDir.path() + QStringLiteral("/運送.csv");
    exportThroughScreen(QStringLiteral("Shippers"), frmOutputA::kData, frmOutputA::kCsv, false, out,
                        QStringLiteral("ShipperID > 3"));
    const QByteArray expected("\"4\",\"\x8e\x52\x93\x63 \"\"\x91\xbe\x98\x59\"\"\",\"a,b\"\r\n"
                              "\"5\",\"\x83\x5e\x83\x75\t\x89\xfc\x8d\x73\r\n\",\r\n");
    EXPECT_EQ(fileBytes(out), expected);
}

// What the export wrote, the import reads back: the table emptied and filled again from the file
// exports the same bytes.
TEST(OutputFiles, ExportedRowsImportBackEqual) {
    struct Source {
        const char* file;
        const char* table;
        const char* order;
        bool access97;
    } sources[] = {
        {"jet4/northwind.mdb", "Order Details", "OrderID, ProductID", false},
        {"japanese/satoron_satorun_Northwind_ja.mdb", "受注明細", "受注コード, 商品コード", false},
        {"jet3/testV1997.mdb", "Table1", "A", true},
    };
    for (const auto& src : sources) {
        SCOPED_TRACE(src.file);
        ConnectedFixture f;
        if (!f.connect(QString::fromUtf8(src.file), src.access97)) GTEST_SKIP() << "test database missing";
        const QString table = QString::fromUtf8(src.table);
        const QString where = QStringLiteral("1 = 1 ORDER BY ") + QString::fromUtf8(src.order);
        const QString out = f.dataDir.path() + QStringLiteral("/rows.txt");
        exportThroughScreen(table, frmOutputA::kData, frmOutputA::kTxt, false, out, where);
        ASSERT_EQ(lastMessage(f), QStringLiteral("出力しました。"));
        const int rows = rowCount(table);
        ASSERT_TRUE(run(QStringLiteral("DELETE FROM [") + table + QLatin1Char(']')));
        importThroughScreen(f, table, out, true);
        EXPECT_EQ(lastMessage(f), QStringLiteral("インポートが完了しました。"));
        EXPECT_EQ(rowCount(table), rows);
        const QString again = f.dataDir.path() + QStringLiteral("/again.txt");
        exportThroughScreen(table, frmOutputA::kData, frmOutputA::kTxt, false, again, where);
        EXPECT_EQ(fileBytes(again), fileBytes(out));
        expectSoundFile(f.mdbPath);
    }
}

TEST(ImportFiles, BadInputIsRefusedWithItsLineAndLeavesNothingHalfWritten) {
    ConnectedFixture f;
    QRNL_CONNECT_OR_SKIP(f, "jet4/northwind.mdb");
    struct Case {
        const char* name;
        const char* table;
        const char* content;
        int added;
        const char* message;
    } cases[] = {
        {"count", "Shippers", "10,A,1\r\n\r\n11,B\r\n", 0, "3行目のデータがカラム数と異なっています！"},
        {"long", "Shippers", "12,A,1\r\n13,12345678901234567890123456789012345678901,2\r\n", 1, "2行目でエラー\r\n\r\n"},
        {"number", "Shippers", "14,A,1\r\nx15,B,2\r\n", 1, "2行目でエラー\r\n\r\n"},
        {"duplicate", "Shippers", "16,A,1\r\n1,B,2\r\n", 1, "2行目でエラー\r\n\r\n"},
        {"date", "Orders", "\r\n20001,VINET,5,2003/01/05,,,3,1,,,,,,\r\n20002,VINET,5,2003/02/30,,,3,1,,,,,,\r\n", 1,
         "2行目でエラー\r\n\r\n"},
        {"empty", "Shippers", "", 0, "ファイルの中身がありません。"},
    };
    const QString file = f.dataDir.path() + QStringLiteral("/imp.csv");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString table = QString::fromUtf8(c.table);
        const int before = rowCount(table);
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(c.content);
        out.close();
        importThroughScreen(f, table, file);
        EXPECT_TRUE(lastMessage(f).startsWith(QString::fromUtf8(c.message))) << lastMessage(f).toStdString();
        EXPECT_EQ(rowCount(table), before + c.added);
    }
    QFile::remove(file);
    importThroughScreen(f, QStringLiteral("Shippers"), file);
    EXPECT_EQ(lastMessage(f), file + QStringLiteral("が見つかりません"));
    expectSoundFile(f.mdbPath);
}

TEST(ImportFiles, QuotesAreTakenOffAndAnEmptyFieldIsNullUnlessQuoted) {
    ConnectedFixture f;
    QRNL_CONNECT_OR_SKIP(f, "jet4/northwind.mdb");
    const QString file = f.dataDir.path() + QStringLiteral("/q.csv");
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    // A UTF-8 file with its byte-order mark, a header to skip, quoted values and empty fields. The
    // quoted empty Phone of the last line reaches the table as an empty text, which Phone refuses
    // (a NULL it would take).
    out.write("\xEF\xBB\xBFShipperID,CompanyName,Phone\r\n\"30\",\"say \"\"hi\"\"\",\r\n31,\",\r\n32,x,\"\"\r\n");
    out.close();
    importThroughScreen(f, QStringLiteral("Shippers"), file, false, true);
    EXPECT_TRUE(lastMessage(f).startsWith(QStringLiteral("3行目でエラー\r\n\r\n"))) << lastMessage(f).toStdString();
    const QString back = f.dataDir.path() + QStringLiteral("/q-out.csv");
    exportThroughScreen(QStringLiteral("Shippers"), frmOutputA::kData, frmOutputA::kCsv, false, back,
                        QStringLiteral("ShipperID >= 30"));
    EXPECT_EQ(fileBytes(back), QByteArray("\"30\",\"say \"\"hi\"\"\",\r\n\"31\",\"\"\"\",\r\n"));
    expectSoundFile(f.mdbPath);
}

// Past the first transaction of rows: a failing line keeps every row before it, the batches
// committed and the rows of its own batch written again; a stop keeps the rows read so far.
TEST(ImportFiles, ALaterLineFailingOrAStopKeepsTheRowsBeforeIt) {
    ConnectedFixture f;
    QRNL_CONNECT_OR_SKIP(f, "jet4/northwind.mdb");
    loadTable(QStringLiteral("Shippers"));
    const std::vector<ColumnInfo> columns(appState().gColumns.begin(), appState().gColumns.begin() + 3);
    const QString file = f.dataDir.path() + QStringLiteral("/many.csv");
    auto writeLines = [&](int count, int duplicateAt) {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        for (int i = 1; i <= count; ++i)
            out.write(QByteArray::fromStdString(qrnl::cp932::encode(
                QStringLiteral("%1,会社%2,\r\n").arg(i == duplicateAt ? 1 : 1000 + i).arg(i).toStdString())));
    };
    const ImportSource source{file, QLatin1Char(','), false};
    const int before = rowCount(QStringLiteral("Shippers"));

    writeLines(2500, 1700);
    ImportWrite failed = S_ImportRows(source, QStringLiteral("Shippers"), columns, appState().gConnectString, {});
    ASSERT_TRUE(failed.error.has_value());
    EXPECT_EQ(failed.failedLine, 1700);
    EXPECT_EQ(failed.saved, 1699);
    EXPECT_EQ(rowCount(QStringLiteral("Shippers")), before + 1699);

    ASSERT_TRUE(run(QStringLiteral("DELETE FROM Shippers WHERE ShipperID > 1000")));
    writeLines(2500, 0);
    int lines = 0;
    ImportWrite stopped = S_ImportRows(source, QStringLiteral("Shippers"), columns, appState().gConnectString,
                                       [&] { return ++lines <= 1500; });
    EXPECT_TRUE(stopped.stopped);
    EXPECT_FALSE(stopped.error.has_value());
    EXPECT_EQ(stopped.saved, 1500);
    EXPECT_EQ(rowCount(QStringLiteral("Shippers")), before + 1500);
    expectSoundFile(f.mdbPath);
}
