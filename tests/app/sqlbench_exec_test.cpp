// The SQL execution screen on Northwind: running queries and commands, the result limits,
// saving results, opening files, templates, conversions and closing.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEventLoop>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextCursor>
#include <QTimer>

#include "core/settings.h"
#include "main_fixture.h"
#include "sqlbench/frm_sql_exec.h"
#include "sqlbench/frm_sql_exec_query.h"
#include "sqlbench/sql_history.h"
#include "util/cp932.h"

using namespace quarnel;
using quarnel::testing::ConnectedFixture;

namespace {

struct ScreenFixture : ConnectedFixture {
    frmExeSQL screen;
    ScreenFixture() { screen.S_Load(); }

    QPlainTextEdit* sqlBox() { return screen.findChild<QPlainTextEdit*>("txtSQL"); }
    QString resultBox() { return screen.findChild<QPlainTextEdit*>("txtResult")->toPlainText(); }
    QPushButton* button(int i) { return screen.findChild<QPushButton*>(QStringLiteral("cmdExe_%1").arg(i)); }

    void run(const QString& sql) {
        screen.S_SetSQLText(sql);
        button(2)->click();
    }
    void select(int start, int end) {
        QTextCursor c = sqlBox()->textCursor();
        c.setPosition(start);
        c.setPosition(end, QTextCursor::KeepAnchor);
        sqlBox()->setTextCursor(c);
    }
    QStringList warnings() {
        QStringList texts;
        for (const auto& m : messages->shown) texts << m.text;
        return texts;
    }
    QByteArray fileBytes(const QString& path) {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }
};

}  // namespace

TEST(SqlExecScreen, QueryRowsAsTextWithAndWithoutTheHeaderLine) {
    ScreenFixture f;
    QRNL_CONNECT_OR_SKIP(f, "jet4/northwind.mdb");
    EXPECT_EQ(f.screen.windowTitle(), "SQL文実行画面");
    f.run("select ShipperID, CompanyName FROM Shippers ORDER BY ShipperID");
    EXPECT_EQ(f.screen.lastResult(),
              "ShipperID\tCompanyName\r\n1\tSpeedy Express\r\r\n2\tUnited Package\r\r\n3\tFederal Shipping\r\r\n");
    EXPECT_EQ(f.resultBox(), "ShipperID\tCompanyName\n1\tSpeedy Express\n2\tUnited Package\n3\tFederal Shipping\n");
    EXPECT_TRUE(f.messages->shown.empty()) << f.messages->lastText().toStdString();
    EXPECT_EQ(F_FindSQLHistory("select ShipperID, CompanyName FROM Shippers ORDER BY ShipperID"), 0);

    f.screen.findChild<QCheckBox*>("chkColumn")->setChecked(false);
    f.run("SELECT CompanyName, Phone FROM Shippers WHERE ShipperID = 2");
    EXPECT_EQ(f.screen.lastResult(), "United Package\t(503) 555-3199\r\r\n");

    f.run("SELECT * FROM Shippers WHERE ShipperID = 0");
    EXPECT_EQ(f.resultBox(), "データはありませんでした");
    EXPECT_TRUE(f.screen.lastResult().isEmpty());
    f.screen.findChild<QCheckBox*>("chkColumn")->setChecked(true);
    f.run("SELECT * FROM Shippers WHERE ShipperID = 0");
    EXPECT_EQ(f.screen.lastResult(), "ShipperID\tCompanyName\tPhone\r\n");
}

TEST(SqlExecScreen, StatementIsTrimmedAndTheEngineDecidesWhatIsAQuery) {
    ScreenFixture f;
    QRNL_CONNECT_OR_SKIP(f, "jet4/northwind.mdb");
    f.run("  \r\n\t\r\nSELECT ShipperID FROM Shippers WHERE ShipperID = 1  ");
    EXPECT_EQ(f.screen.lastResult(), "ShipperID\r\n1\r\r\n");
    EXPECT_EQ(appState().gSQLHistory[0], "SELECT ShipperID FROM Shippers WHERE ShipperID = 1");

    // Blanks before the SELECT: still a query, whatever the first characters are.
    f.run("\r\n  SELECT ShipperID FROM Shippers WHERE ShipperID = 2");
    EXPECT_EQ(f.screen.lastResult(), "ShipperID\r\n2\r\r\n");

    f.messages->shown.clear();
    f.run(" \r\n\t ");
    EXPECT_EQ(f.warnings(), QStringList({"SQL文を入力して下さい！"}));
}

TEST(SqlExecScreen, RowAndSizeLimitsStopTheResultWithTheirWarnings) {
    ScreenFixture f;
    QRNL_CONNECT_OR_SKIP(f, "jet4/northwind.mdb");
    f.screen.findChild<QCheckBox*>("chkColumn")->setChecked(false);
    const QString rowWarning = "1000行を超えました！\r\nこれ以降のデータは取得しません！";
    const struct {
        const char* sql;
        int rows;
        bool warned;
    } cases[] = {
        {"SELECT TOP 999 OrderID FROM [Order Details] ORDER BY OrderID, ProductID", 999, false},
        {"SELECT TOP 1000 OrderID FROM [Order Details] ORDER BY OrderID, ProductID", 1000, true},
        {"SELECT OrderID FROM [Order Details]", 1000, true},
    };
    for (const auto& c : cases) {
        f.messages->shown.clear();
        f.run(c.sql);
        EXPECT_EQ(f.screen.lastResult().count("\r\r\n"), c.rows) << c.sql;
        EXPECT_EQ(f.warnings(), c.warned ? QStringList({rowWarning}) : QStringList()) << c.sql;
    }

    f.messages->shown.clear();
    f.run("SELECT * FROM Customers, Orders");
    EXPECT_EQ(f.warnings(), QStringList({"結果サイズが容量を越えたので途中までのデータまでしか取得できませんでした！"}));
    const QString text = f.screen.lastResult();
    const std::size_t bytes = qrnl::cp932::byteLength(text.toStdString());
    const QString lastRow = text.section("\r\r\n", -2, -2) + "\r\r\n";
    EXPECT_GT(bytes, kQueryTextLimit);
    EXPECT_LE(bytes - qrnl::cp932::byteLength(lastRow.toStdString()), kQueryTextLimit);
    EXPECT_EQ(F_FindSQLHistory("SELECT * FROM Customers, Orders"), 0);  // a stopped query still ran
}

TEST(SqlExecScreen, FailingQueryWarnsAndKeepsNothing) {
    ScreenFixture f;
    QRNL_CONNECT_OR_SKIP(f, "jet4/northwind.mdb");
    f.run("SELECT * FROM NoSuchTable");
    ASSERT_EQ(f.messages->shown.size(), 1u);
    EXPECT_TRUE(f.messages->shown[0].text.contains(QRegularExpression("^-?\\d+\r\n.+")))
        << f.messages->lastText().toStdString();
    EXPECT_EQ(f.resultBox(), "データはありませんでした");
    EXPECT_TRUE(f.screen.lastResult().isEmpty());
    EXPECT_EQ(appState().gSQLHistoryCount, -1);
}

TEST(SqlExecScreen, CommandShowsItsOutcomeInTheResultBoxWithoutABox) {
    ScreenFixture f;
    QRNL_CONNECT_OR_SKIP(f, "jet4/northwind.mdb");
    const struct {
        const char* sql;
        int affected;
    } commands[] = {
        {"UPDATE Shippers SET Phone = '(503) 555-0000' WHERE ShipperID <= 2", 2},
        {"INSERT INTO Shippers (CompanyName) VALUES ('Quarnel Express')", 1},
    };
    for (const auto& c : commands) {
        f.run(c.sql);
        const QString result = f.resultBox();
        EXPECT_TRUE(result.contains(QRegularExpression(
            QStringLiteral("^正常終了\\(\\d{4}/\\d\\d/\\d\\d \\d\\d:\\d\\d:\\d\\d\\)　影響を受けた件数：%1件$").arg(c.affected))))
            << result.toStdString();
        EXPECT_EQ(F_FindSQLHistory(c.sql), 0);
    }
    EXPECT_TRUE(f.messages->shown.empty()) << f.messages->lastText().toStdString();
    f.button(4)->click();  // after an INSERT there is nothing to save
    EXPECT_EQ(f.warnings(), QStringList({"実行結果がありません。"}));

    // A failing command: number CRLF description in the result box, no box, no history entry.
    f.messages->shown.clear();
    f.run("INSERT INTO NoSuchTable (A) VALUES (1)");
    EXPECT_TRUE(f.resultBox().contains(QRegularExpression("^-?\\d+\n.+"))) << f.resultBox().toStdString();
    EXPECT_TRUE(f.messages->shown.empty());
    EXPECT_EQ(F_FindSQLHistory("INSERT INTO NoSuchTable (A) VALUES (1)"), -1);
}

TEST(SqlExecScreen, SavesTheResultAsTextAndAsUnquotedCsv) {
    ScreenFixture f;
    QRNL_CONNECT_OR_SKIP(f, "jet4/northwind.mdb");
    f.run("SELECT CategoryID, Description FROM Categories WHERE CategoryID = 1");
    const QString txt = f.dataDir.path() + "/result.txt";
    const QString csv = f.dataDir.path() + "/result.csv";
    f.messages->files << txt << csv;
    f.button(4)->click();
    f.button(5)->click();
    EXPECT_EQ(f.fileBytes(txt), "CategoryID\tDescription\r\n1\tSoft drinks, coffees, teas, beers, and ales\r\r\n\r\n");
    // The commas inside the value are not quoted: that row gets more columns.
    EXPECT_EQ(f.fileBytes(csv), "CategoryID,Description\r\n1,Soft drinks, coffees, teas, beers, and ales\r\r\n\r\n");
    EXPECT_EQ(f.messages->prompts, QStringList({"テキストに名前を付けて保存", "テキストに名前を付けて保存"}));
    EXPECT_EQ(f.warnings(), QStringList({"出力しました。", "出力しました。"}));

    f.messages->shown.clear();
    f.button(3)->click();  // 結果クリア
    f.button(5)->click();
    EXPECT_EQ(f.warnings(), QStringList({"実行結果がありません。"}));
}

TEST(SqlExecScreen, OpensSqlFilesInCodePage932) {
    ScreenFixture f;
    QRNL_CONNECT_OR_SKIP(f, "jet4/northwind.mdb");
    const QString file = f.dataDir.path() + "/query.sql";
    const QString empty = f.dataDir.path() + "/empty.sql";
    const QString missing = f.dataDir.path() + "/missing.sql";
    QFile out(file);
    out.open(QIODevice::WriteOnly);
    out.write("SELECT '\x93\xfa\x96\x7b'\r\nFROM Shippers");  // 日本 in code page 932
    out.close();
    QFile(empty).open(QIODevice::WriteOnly);
    f.messages->files << file << empty << missing;
    f.button(0)->click();
    EXPECT_EQ(f.screen.F_SQLText(), "SELECT '日本'\r\nFROM Shippers");
    EXPECT_TRUE(f.messages->shown.empty());
    f.button(0)->click();
    f.button(0)->click();
    EXPECT_EQ(f.warnings(), QStringList({"ファイルの中身がありません。", missing + "が見つかりません"}));
    EXPECT_EQ(f.screen.F_SQLText(), "SELECT '日本'\r\nFROM Shippers");
    EXPECT_EQ(f.messages->prompts.first(), "ファイルのオープン");
}

TEST(SqlExecScreen, TemplatesGoBeforeTheSelectionAndConversionsKeepItSelected) {
    ScreenFixture f;
    QRNL_CONNECT_OR_SKIP(f, "jet4/northwind.mdb");
    auto* templates = f.screen.findChild<QComboBox*>("cboSQL");
    auto* edits = f.screen.findChild<QComboBox*>("cboText");
    EXPECT_EQ(templates->currentText(), "SQL文をテキストボックスに貼り付けます");
    EXPECT_EQ(edits->currentText(), "SQL 文編集");
    ASSERT_EQ(templates->count(), 6);
    ASSERT_EQ(edits->count(), 7);

    f.screen.S_SetSQLText("abc");
    f.select(1, 2);  // "b"
    templates->setCurrentIndex(4);
    emit templates->activated(4);
    EXPECT_EQ(f.screen.F_SQLText(), "aDELETE FROM [表名]\r\n WHERE [条件]\r\nbc");
    EXPECT_EQ(templates->currentText(), "DELETE 文");

    f.screen.S_SetSQLText("select x from がっこう");
    f.select(0, 6);
    edits->setCurrentIndex(5);
    emit edits->activated(5);
    EXPECT_EQ(f.screen.F_SQLText(), "SELECT x from がっこう");
    EXPECT_EQ(f.sqlBox()->textCursor().selectionStart(), 0);
    EXPECT_EQ(f.sqlBox()->textCursor().selectionEnd(), 6);
    EXPECT_EQ(edits->currentText(), "選択文字を大文字に変換");

    f.select(14, 18);
    edits->setCurrentIndex(3);
    emit edits->activated(3);
    EXPECT_EQ(f.screen.F_SQLText(), "SELECT x from ガッコウ");
    edits->setCurrentIndex(2);  // narrow: ガ becomes two characters, and all of it stays selected
    emit edits->activated(2);
    EXPECT_EQ(f.screen.F_SQLText(), "SELECT x from ｶﾞｯｺｳ");
    EXPECT_EQ(f.sqlBox()->textCursor().selectedText(), "ｶﾞｯｺｳ");

    f.select(3, 3);  // nothing selected: nothing changes
    emit edits->activated(6);
    EXPECT_EQ(f.screen.F_SQLText(), "SELECT x from ｶﾞｯｺｳ");
}

TEST(SqlExecScreen, ClosingSavesHistoryAndPositionAndShowsTheCaller) {
    ConnectedFixture f;
    QRNL_CONNECT_OR_SKIP(f, "jet4/northwind.mdb");
    appState().gOptSavePos = true;
    QWidget caller;
    caller.show();
    QPointer<frmExeSQL> screen = frmExeSQL::S_Show(&caller);
    EXPECT_FALSE(caller.isVisible());
    screen->S_SetSQLText("SELECT 1 FROM Shippers WHERE ShipperID = 1");
    screen->S_Execute();
    screen->S_ShowAssist();
    EXPECT_TRUE(screen->findChild<QWidget*>("frmTextCopy")->isVisible());
    screen->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(screen.isNull());
    EXPECT_TRUE(caller.isVisible());
    QFile history(appState().gHistoryPath);
    ASSERT_TRUE(history.open(QIODevice::ReadOnly));
    EXPECT_EQ(history.readAll(), "SELECT 1 FROM Shippers WHERE ShipperID = 1\r\n[NEXT HISTORY]\r\n\r\n");
    EXPECT_NE(F_IniGet("Position", "EXE_SQL_WIDTH", "-1", appState().gIniPath), "-1");
}

TEST(SqlExecScreen, ALongQueryCanBeAbandonedWhileTheWindowResponds) {
    ScreenFixture f;
    QRNL_CONNECT_OR_SKIP(f, "jet4/northwind.mdb");
    auto* stop = f.screen.findChild<QPushButton*>("cmdStop");
    bool sawRunning = false;
    QTimer::singleShot(300, [&] {
        sawRunning = f.screen.isRunning() && !f.button(2)->isEnabled();
        stop->click();
    });
    f.run("SELECT COUNT(*) FROM [Order Details] a, [Order Details] b, Shippers c WHERE a.Quantity > b.Quantity + 1000");
    EXPECT_TRUE(sawRunning);
    EXPECT_FALSE(f.screen.isRunning());
    EXPECT_EQ(f.resultBox(), "実行を中止しました。");
    EXPECT_TRUE(f.screen.lastResult().isEmpty());
    EXPECT_EQ(appState().gSQLHistoryCount, -1);
    EXPECT_TRUE(f.button(0)->isEnabled());
    // Running again waits until the abandoned query has left the shared database.
    EXPECT_EQ(f.button(2)->isEnabled(), !F_AbandonedQueriesRunning());
    F_WaitForAbandonedQueries();
    QEventLoop settle;
    QTimer::singleShot(300, &settle, &QEventLoop::quit);
    settle.exec();
    EXPECT_TRUE(f.button(2)->isEnabled());
}

// The engine, not the first word, decides whether a statement shows rows: a crosstab does, and
// definitions run as commands.
TEST(SqlExecScreen, CrosstabShowsRowsAndDefinitionsRunAsCommands) {
    ScreenFixture f;
    QRNL_CONNECT_OR_SKIP(f, "jet4/northwind.mdb");
    f.run("TRANSFORM Count(*) AS n SELECT ShipVia FROM Orders WHERE Year(OrderDate) = 1996 GROUP BY ShipVia PIVOT "
          "Year(OrderDate)");
    EXPECT_EQ(f.screen.lastResult(), "ShipVia\t1996\r\n1\t38\r\r\n2\t56\r\r\n3\t58\r\r\n");

    f.run("CREATE TABLE [新しい表] (ID LONG PRIMARY KEY, [名前] TEXT(20))");
    EXPECT_TRUE(f.resultBox().startsWith("正常終了(")) << f.resultBox().toStdString();
    f.run("INSERT INTO [新しい表] VALUES (1, '日本語')");
    f.run("SELECT * FROM [新しい表]");
    EXPECT_EQ(f.screen.lastResult(), "ID\t名前\r\n1\t日本語\r\r\n");
    f.run("DROP TABLE [新しい表]");
    EXPECT_TRUE(f.resultBox().startsWith("正常終了(")) << f.resultBox().toStdString();
    EXPECT_TRUE(f.messages->shown.empty()) << f.messages->lastText().toStdString();
}
