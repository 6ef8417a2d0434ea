// The record editor on copies of Northwind, a Japanese Northwind and an Access 97 file: every
// mode through the named controls, then the file as qrnl check, Jackcess and mdbtools read it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTimer>

#include "core/settings.h"
#include "data/frm_date_time.h"
#include "editor_fixture.h"

using namespace quarnel;
using quarnel::testing::EditorFixture;
using quarnel::testing::expectSoundFile;
using quarnel::testing::expectTableRows;
using quarnel::testing::mdbRows;

namespace {

const QString kCrLf = "\r\n";

// Reads the whole file into memory. A file that cannot be opened gives an empty array, so two
// unreadable reads would still compare equal.
QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The mdb-export rows that start with `key` and a comma.
QStringList rowsStartingWith(const std::optional<QStringList>& rows, const QString& key) {
    QStringList out;
    // When mdb-export produced nothing (an empty optional) the list stays empty. The trailing
    // comma keeps a key such as 10248 from also matching 102480.
    if (rows)
        for (const QString& r : *rows)
            if (r.startsWith(key + ",")) out << r;
    return out;
}

// Only a KeyPress is sent, never the release. sendEvent delivers it at once, so the handler and
// any modal window it opens finish before this returns.
void pressKey(QWidget* w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {}) {
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QApplication::sendEvent(w, &press);
}

}  // namespace

// Walks one Products row through all five modes in order: new, re-use, change, delete and view.
// Each step depends on the rows left by the one before.
TEST(RecordEditor, NorthwindProductThroughEveryMode) {
    EditorFixture f;
    SEARCH_OR_SKIP(f, "Products");
    // Every column can be edited, so the editor is loaded with the screen.
    ASSERT_NE(f.editor(), nullptr);
    EXPECT_FALSE(f.editor()->isVisible());

    // Mode 0 is new entry. The editor takes the place of the search screen, which is hidden while
    // it is open.
    f.openMode(0);
    ASSERT_TRUE(f.editor()->isVisible());
    EXPECT_FALSE(f.screen->isVisible());
    EXPECT_EQ(f.editor()->windowTitle(), "Products テーブル ： データ編集画面 【新規登録モード】");
    EXPECT_EQ(f.editorButton("cmdExe")->text(), "登録実行(&E)");
    // The search screen attached file output and column information to the editor's buttons.
    EXPECT_TRUE(f.editorButton("cmdOutput")->isEnabled());
    EXPECT_TRUE(f.editorButton("cmdInfo")->isEnabled());
    // The button asks for the table with an empty condition (the real screen, modal, is left out).
    QObject::disconnect(f.editor(), &frmMasterB::fileOutputRequested, nullptr, nullptr);
    QString outputTable = "none";
    QObject::connect(f.editor(), &frmMasterB::fileOutputRequested,
                     [&outputTable](const QString& table, const QString& where) { outputTable = table + "|" + where; });
    // A disabled button ignores click(), so output is made available explicitly before clicking.
    f.editor()->S_SetFileOutputAvailable(true);
    f.editorButton("cmdOutput")->click();
    EXPECT_EQ(outputTable, "Products|");
    // Values go to the fields in column order. "NULL" ticks the field's NULL box. "1,234.5" loses
    // its separator in the statement, and "1" in the yes/no column becomes True.
    f.fill({"100", "Quarnel Tea", "1", "1", "NULL", "1,234.5", "7", "0", "0", "1"});
    f.execute();
    EXPECT_EQ(f.editor()->lastStatement(),
              "INSERT INTO [Products] VALUES(100, 'Quarnel Tea', 1, 1, NULL, 1234.5, 7, 0, 0, True)");
    // A successful execution shows two messages, the confirmation question and then the completion
    // notice. The question is therefore the second from last.
    ASSERT_GE(f.messages->shown.size(), 2u);
    EXPECT_EQ(f.messages->shown[f.messages->shown.size() - 2].text, "このデータを新規登録しても良いですか？");
    EXPECT_EQ(f.messages->lastText(), "新規登録完了");
    EXPECT_FALSE(f.editor()->isVisible());
    EXPECT_TRUE(f.screen->isVisible());
    // The new row is appended at the end of the list. The list cell keeps the text as typed, still
    // with its comma.
    const int added = f.list().ListItemsCount() - 1;
    EXPECT_EQ(f.listRow(added), "100\tQuarnel Tea\t1\t1\tNULL\t1,234.5\t7\t0\t0\t1");

    // Re-use: the row is read again from the file, then goes in under a new key.
    f.selectRow("100");
    // Re-use reads the row again from the file rather than from the list. That is why field 5
    // shows 1234.5 without the separator, and the NULL column comes back ticked and labelled.
    f.openMode(1);
    ASSERT_TRUE(f.editor()->isVisible());
    EXPECT_EQ(f.field(1)->text(), "Quarnel Tea");
    EXPECT_EQ(f.field(5)->text(), "1234.5");
    EXPECT_EQ(f.field(9)->text(), "1");
    EXPECT_TRUE(f.nullBox(4)->isChecked());
    EXPECT_EQ(f.nullBox(4)->text(), "NULL");
    // A shorter list fills only the first fields. The others keep the values that were read back.
    f.fill({"101", "Quarnel Coffee"});
    f.execute();
    EXPECT_EQ(f.messages->lastText(), "新規登録完了");

    // Change: the key stays locked, nothing changed is refused, the list row follows.
    f.selectRow("101");
    // In change mode the key field is disabled, and the stored condition is built from the key
    // alone.
    f.openMode(2);
    EXPECT_EQ(f.editorButton("cmdExe")->text(), "修正実行(&E)");
    EXPECT_FALSE(f.field(0)->isEnabled());
    EXPECT_EQ(f.editor()->storedWhere(), " WHERE [ProductID] = 101");
    // With no edits, nothing runs and the "no changes" message is shown instead.
    f.execute();
    EXPECT_EQ(f.messages->lastText(), "変更された箇所がありません！");
    // A nullptr leaves that field untouched. Only the edited columns go into SET, one per line
    // joined by CRLF, and "0" in the yes/no column becomes False.
    f.fill({nullptr, nullptr, nullptr, nullptr, "12 x 1kg", "99.95", nullptr, nullptr, nullptr, "0"});
    f.execute();
    EXPECT_EQ(f.editor()->lastStatement(), "UPDATE [Products]\r\n   SET [QuantityPerUnit] = '12 x 1kg',\r\n"
                                           "       [UnitPrice] = 99.95,\r\n       [Discontinued] = False\r\n"
                                           " WHERE [ProductID] = 101");
    EXPECT_EQ(f.messages->lastText(), "修正登録完了");
    // The selected list row is rewritten in place with the new values.
    EXPECT_EQ(f.listRow(f.list().ListItemsSelectIndex()), "101\tQuarnel Coffee\t1\t1\t12 x 1kg\t99.95\t7\t0\t0\t0");

    // Delete: every field locked, the focus on the button.
    f.selectRow("100");
    const int before = f.list().ListItemsCount();
    // Row 100 is deleted. Every one of the ten fields is locked, and the focus starts on the
    // execute button.
    f.openMode(3);
    EXPECT_EQ(f.editorButton("cmdExe")->text(), "削除実行(&E)");
    EXPECT_FALSE(f.editorButton("cmdClear")->isEnabled());
    for (int i = 0; i < 10; ++i) EXPECT_FALSE(f.field(i)->isEnabled()) << i;
    EXPECT_EQ(f.editor()->focusWidget(), f.editorButton("cmdExe"));
    f.execute();
    EXPECT_EQ(f.messages->shown[f.messages->shown.size() - 2].text, "このデータを削除しても良いですか？");
    EXPECT_EQ(f.messages->lastText(), "削除完了");
    // The deleted row also leaves the list.
    EXPECT_EQ(f.list().ListItemsCount(), before - 1);

    // View only.
    f.selectRow("101");
    // View mode disables both execute and clear. End returns to the search screen.
    f.openMode(4);
    EXPECT_EQ(f.editor()->windowTitle(), "Products テーブル ： データ編集画面 【参照表示モード】");
    EXPECT_FALSE(f.editorButton("cmdExe")->isEnabled());
    EXPECT_FALSE(f.editorButton("cmdClear")->isEnabled());
    f.editorButton("cmdEnd")->click();
    EXPECT_TRUE(f.screen->isVisible());

    // The connection is closed before the file is checked from outside. Only row 101 may remain,
    // and the export shows the currency with four decimals.
    appState().gConn->Close();
    expectSoundFile(f.mdbPath);
    expectTableRows(f.mdbPath, "jet4/northwind.mdb", "Products", {},
                    {"101,\"Quarnel Coffee\",1,1,\"12 x 1kg\",99.9500,7,0,0,0"});
}

// A double click and Return on a list row both open the view mode. Closing the editor window
// brings the search screen back.
TEST(RecordEditor, DoubleClickAndEnterOpenTheViewAndF6PicksADate) {
    EditorFixture f;
    SEARCH_OR_SKIP(f, "Orders");
    f.selectRow("10248");
    emit f.list().DBClick();
    ASSERT_TRUE(f.editor()->isVisible());
    EXPECT_EQ(f.editor()->mode(), frmMasterB::ModeView);
    f.editorButton("cmdEnd")->click();
    emit f.list().ReturnKey();
    EXPECT_EQ(f.editor()->mode(), frmMasterB::ModeView);
    f.editor()->close();
    EXPECT_FALSE(f.editor()->isVisible());
    EXPECT_TRUE(f.screen->isVisible());

    f.openMode(2);
    // Fourteen columns fit on one page.
    EXPECT_FALSE(f.editor()->findChild<QScrollBar*>("VScroll1")->isVisible());
    EXPECT_FALSE(f.editor()->findChild<QLabel*>("lblHint_0")->isVisible());
    // Dates are shown as year/month/day with zero-padded parts.
    EXPECT_EQ(f.field(3)->text(), "1996/07/04");
    // F6 in a date field opens the assistant; confirming puts its text into the field.
    QTimer::singleShot(0, [] {
        auto* assistant = qobject_cast<frmDateTime*>(QApplication::activeModalWidget());
        ASSERT_NE(assistant, nullptr);
        EXPECT_EQ(assistant->windowTitle(), "日時入力補助画面");
        assistant->datePicker().setValue(QDateTime(QDate(1996, 7, 20), QTime()));
        assistant->timePicker().setValue(QDateTime(QDate::currentDate(), QTime(14, 30, 5)));
        assistant->findChild<QPushButton*>("cmdExe_0")->click();
    });
    pressKey(f.field(5), Qt::Key_F6);
    EXPECT_EQ(f.field(5)->text(), "1996/07/20 14:30:05");
    // F6 elsewhere does nothing.
    pressKey(f.field(1), Qt::Key_F6);
    // After F6 on a text field, no modal window is active.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    f.execute();
    // Date values are written between # signs.
    EXPECT_EQ(f.editor()->lastStatement(),
              "UPDATE [Orders]\r\n   SET [ShippedDate] = #1996/07/20 14:30:05#\r\n WHERE [OrderID] = 10248");
    EXPECT_EQ(f.messages->lastText(), "修正登録完了");
    EXPECT_EQ(f.list().ListItemsText(f.list().ListItemsSelectIndex(), 5), "1996/07/20 14:30:05");

    appState().gConn->Close();
    expectSoundFile(f.mdbPath);
    // When mdb-export gives no rows, the external check of the date is skipped. The export writes
    // the date with dashes.
    const auto rows = mdbRows(f.mdbPath, "Orders");
    if (rows) {
        const QStringList order = rowsStartingWith(rows, "10248");
        ASSERT_EQ(order.size(), 1);
        EXPECT_TRUE(order[0].contains("\"1996-07-20 14:30:05\"")) << order[0].toStdString();
    }
}

TEST(RecordEditor, JapaneseShipperWithAutonumberAndJapaneseText) {
    EditorFixture f;
    SEARCH_OR_SKIP(f, "運送会社", true, "japanese/satoron_satorun_Northwind_ja.mdb");
    f.openMode(0);
    // The autonumber is the key: it is typed, not left NULL.
    f.fill({"NULL", "日本郵便株式会社", "03-1234-5678"});
    // The autonumber key column still has to be typed. NULL there is refused with the primary-key
    // message before any statement is made.
    f.execute();
    EXPECT_EQ(f.messages->lastText(), "運送コード はプライマリーキーなので正しく入力して下さい。");
    f.fill({"10"});
    f.execute();
    EXPECT_EQ(f.editor()->lastStatement(), "INSERT INTO [運送会社] VALUES(10, '日本郵便株式会社', '03-1234-5678')");
    EXPECT_EQ(f.messages->lastText(), "新規登録完了");

    // A new search brings the inserted row into the list. Its key is read from the last row.
    f.button("cmdSearchA_0")->click();
    const int last = f.list().ListItemsCount() - 1;
    const QString newKey = f.list().ListItemsText(last, 0);
    EXPECT_EQ(f.list().ListItemsText(last, 1), "日本郵便株式会社");
    f.list().LV_SetIndex(last);
    f.openMode(1);
    EXPECT_EQ(f.field(1)->text(), "日本郵便株式会社");
    f.fill({"11", "クロネコ運輸"});
    f.execute();
    EXPECT_EQ(f.messages->lastText(), "新規登録完了");

    // NULL in a changed column is written as "= NULL" in SET.
    f.selectRow(newKey);
    f.openMode(2);
    f.fill({nullptr, "ゆうパック（改）", "NULL"});
    f.execute();
    EXPECT_EQ(f.editor()->lastStatement(), "UPDATE [運送会社]\r\n   SET [運送会社] = 'ゆうパック（改）',\r\n"
                                           "       [電話番号] = NULL\r\n WHERE [運送コード] = " + newKey);
    EXPECT_EQ(f.messages->lastText(), "修正登録完了");

    // The re-used row went in as 11, one past newKey when newKey is 10, and that row is deleted
    // here.
    f.selectRow(QString::number(newKey.toInt() + 1));
    f.openMode(3);
    f.execute();
    EXPECT_EQ(f.messages->lastText(), "削除完了");

    appState().gConn->Close();
    expectSoundFile(f.mdbPath);
    // The empty value after the last comma is the phone number set to NULL.
    expectTableRows(f.mdbPath, "japanese/satoron_satorun_Northwind_ja.mdb", "運送会社", {},
                    {newKey + ",\"ゆうパック（改）\","});
}

TEST(RecordEditor, JapaneseProductWithCurrencyAndYesNo) {
    EditorFixture f;
    SEARCH_OR_SKIP(f, "商品", true, "japanese/satoron_satorun_Northwind_ja.mdb");
    // gOptNoMsg suppresses both the question and the completion notice, so the message count does
    // not change.
    appState().gOptNoMsg = true;
    f.openMode(0);
    f.fill({"900", "ﾃｽﾄ", "抹茶ラテ", "1", "1", "NULL", "1,500", "12", "0", "0", "1"});
    const size_t before = f.messages->shown.size();
    f.execute();
    // With NOMSG nothing is asked or reported.
    EXPECT_EQ(f.messages->shown.size(), before);
    EXPECT_TRUE(f.screen->isVisible());
    f.selectRow("900");
    // With the COMMA option numbers show their separators and no fraction.
    appState().gOptComma = true;
    // With gOptComma, number fields show thousand separators and no fraction. The yes/no column
    // still shows 1.
    f.openMode(2);
    EXPECT_EQ(f.field(6)->text(), "1,500");
    EXPECT_EQ(f.field(10)->text(), "1");
    // The typed fraction 1800.25 reaches the statement. The export shows the currency as 1800.2500
    // and the NULL column as empty.
    f.fill({nullptr, nullptr, "抹茶ラテ大", nullptr, nullptr, nullptr, "1800.25", nullptr, nullptr, nullptr, "0"});
    f.execute();
    EXPECT_EQ(f.messages->shown.size(), before);
    EXPECT_EQ(f.editor()->lastStatement(), "UPDATE [商品]\r\n   SET [商品名] = '抹茶ラテ大',\r\n"
                                           "       [単価] = 1800.25,\r\n       [生産中止] = False\r\n"
                                           " WHERE [商品コード] = 900");
    appState().gConn->Close();
    expectSoundFile(f.mdbPath);
    expectTableRows(f.mdbPath, "japanese/satoron_satorun_Northwind_ja.mdb", "商品", {},
                    {"900,\"ﾃｽﾄ\",\"抹茶ラテ大\",1,1,,1800.2500,12,0,0,0"});
}

TEST(RecordEditor, Access97RowOfEveryKind) {
    EditorFixture f;
    SEARCH_OR_SKIP(f, "Table1", true, "jet3/testV1997.mdb", true);
    // One column of each kind in an Access 97 file. The quote in O'Neil is doubled, and the date
    // gains zero-padded month and day plus seconds, while the hour stays unpadded.
    f.openMode(0);
    f.fill({"quarnel", "O'Neil", "255", "-32768", "2147483647", "1.5", "2003/2/5 9:03", "12.3456", "1"});
    f.execute();
    EXPECT_EQ(f.editor()->lastStatement(), "INSERT INTO [Table1] VALUES('quarnel', 'O''Neil', 255, -32768, 2147483647, "
                                           "1.5, #2003/02/05 9:03:00#, 12.3456, True)");
    EXPECT_EQ(f.messages->lastText(), "新規登録完了");

    f.selectRow("quarnel");
    f.openMode(1);
    EXPECT_EQ(f.field(6)->text(), "2003/02/05 9:03:00");
    // Re-use writes NULL into columns B and G and keeps the rest.
    f.fill({"quarnel2", "NULL", nullptr, nullptr, nullptr, nullptr, "NULL"});
    f.execute();
    EXPECT_EQ(f.messages->lastText(), "新規登録完了");

    f.selectRow("quarnel2");
    f.openMode(2);
    // A date typed without a time is exported as midnight.
    f.fill({nullptr, "changed", nullptr, nullptr, nullptr, "NULL", "1999/12/31"});
    f.execute();
    EXPECT_EQ(f.messages->lastText(), "修正登録完了");

    f.selectRow("quarnel");
    f.openMode(3);
    f.execute();
    EXPECT_EQ(f.messages->lastText(), "削除完了");

    appState().gConn->Close();
    expectSoundFile(f.mdbPath);
    // Only quarnel2 survives the delete. Its yes/no value is exported as 1.
    expectTableRows(f.mdbPath, "jet3/testV1997.mdb", "Table1", {},
                    {"\"quarnel2\",\"changed\",255,-32768,2147483647,,\"1999-12-31 00:00:00\",12.3456,1"});
}

// A statement the database refuses is shown with its number, its description and the statement,
// leaves the file as it was and the editor open with the user's values.
TEST(RecordEditor, RefusedStatementsChangeNothing) {
    // Each case is one refused execution, either through re-use of a row or through new entry when
    // reuseKey is null.
    struct Case {
        const char* database;
        const char* table;
        bool access97;
        // With a null key the case uses new entry with fixed values instead.
        const char* reuseKey;  // re-use this row...
        // These line up with the fields by index. nullptr skips a field and "NULL" ticks its box.
        std::vector<const char*> values;  // ...with these values
        const char* message;
    } cases[] = {
        {"jet4/northwind.mdb", "Shippers", false, "1", {}, "-2147467259\r\n"
         "インデックス、主キー、またはリレーションシップで値が重複しているので、テーブルを変更できませんでした。"
         "重複する値のあるフィールドの値を変更するか、インデックスを削除してください。"
         "または重複する値を使用できるように再定義してください。"},
        {"jet4/northwind.mdb", "Products", false, "1", {"500", nullptr, "9999"}, "-2147467259\r\n"
         "テーブル 'Suppliers' にリレーションシップが設定されたレコードが必要なので、レコードの追加または変更はできません。"},
        {"japanese/satoron_satorun_Northwind_ja.mdb", "運送会社", false, "1", {"99", nullptr, "😀"}, "-2147217887\r\n"
         "インデックス '電話番号': インデックス キーを作成できません (日本語の並べ替え順序): 文字 「😀」(U+1F600) の並べ替えコードは未確認です"},
        {"jet3/testV1997.mdb", "Table1", true, nullptr, {"日本語"}, "-2147217913\r\n"
         "このデータベースの文字コード (コードページ 1252) で保存できない文字がフィールド 'A' の値に含まれています。"},
    };
    // A fixture is built for each case, and SCOPED_TRACE labels failures with the table name. The
    // cases are a duplicate key, a missing related supplier, an emoji in an indexed column and
    // Japanese text in a code page 1252 file.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        EditorFixture f;
        SEARCH_OR_SKIP(f, QString::fromUtf8(c.table), true, c.database, c.access97);
        if (c.reuseKey) {
            f.selectRow(c.reuseKey);
            f.openMode(1);
        } else {
            f.openMode(0);
            f.fill({"x", "y", "1", "1", "1", "1", "2003/01/01", "1", "0"});
        }
        // i follows the field index even across skipped values, so each value reaches its own
        // column.
        int i = 0;
        for (const char* v : c.values) {
            if (v && QString::fromUtf8(v) == "NULL")
                f.nullBox(i)->click();
            else if (v)
                f.field(i)->setText(QString::fromUtf8(v));
            ++i;
        }
        // The file bytes and the list size are taken just before execution. A refused statement
        // must leave both as they were.
        const QByteArray before = fileBytes(f.mdbPath);
        const int rowsBefore = f.list().ListItemsCount();
        f.execute();
        // The message holds the error number and the description separated by CRLF, then an empty
        // line, then the statement that was refused.
        EXPECT_EQ(f.messages->lastText().toStdString(),
                  (QString::fromUtf8(c.message) + kCrLf + kCrLf + f.editor()->lastStatement()).toStdString());
        EXPECT_TRUE(f.editor()->isVisible());
        EXPECT_EQ(f.list().ListItemsCount(), rowsBefore);
        EXPECT_EQ(fileBytes(f.mdbPath), before);
        // Each case closes the connection so the file can be checked from outside.
        appState().gConn->Close();
        expectSoundFile(f.mdbPath);
    }
}

TEST(RecordEditor, ChecksBeforeExecutionStopAtTheFirstFailingColumn) {
    EditorFixture f;
    SEARCH_OR_SKIP(f, "Table1", true, "jet3/testV1997.mdb", true);
    f.openMode(0);
    // A: key, B: text, C: byte, D: short, E: long, F: double, G: date, H: currency, I: yes/no.
    f.fill({"k", "b", "1", "1", "1", "1", "2003/01/01", "1", "0"});
    // The cases run on one filled row. Each case restores the field afterwards, so every case
    // fails only on its own column.
    struct Case {
        int column;
        const char* text;  // nullptr: tick the NULL box
        const char* message;  // empty: the field gets the focus without a message
    } cases[] = {
        {0, "", "A の値を正しく入力して下さい！"},
        {0, nullptr, "A はプライマリーキーなので正しく入力して下さい。"},
        {1, " ", "B の値を正しく入力して下さい！"},
        {6, "2003/13/45", ""},
        {2, "x1", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        // The field's text is saved here and put back at the end of the loop body.
        const QString kept = f.field(c.column)->text();
        if (c.text)
            f.field(c.column)->setText(QString::fromUtf8(c.text));
        else
            f.nullBox(c.column)->click();
        const size_t shown = f.messages->shown.size();
        f.execute();
        // An empty message string means the failure only moves the focus.
        if (*c.message) {
            EXPECT_EQ(f.messages->lastText(), QString::fromUtf8(c.message));
        } else {
            EXPECT_EQ(f.messages->shown.size(), shown + 1);  // only the question
            EXPECT_EQ(f.editor()->focusWidget(), f.field(c.column));
        }
        EXPECT_TRUE(f.editor()->isVisible());
        f.field(c.column)->setText(kept);
    }
    // Leaving a field checks its byte length and a number's range.
    struct Leave {
        // F_LeaveField returns false and shows the warning. Ranges are printed with thousand
        // separators, and the currency bound is given without its fraction.
        int column;
        const char* text;
        const char* message;
    } leaving[] = {
        {2, "256", "このカラムの最大値は 255 です！"},
        {3, "-32769", "このカラムの最小値は -32,768 です！"},
        {4, "3000000000", "このカラムの最大値は 2,147,483,647 です！"},
        {7, "922337203685478", "このカラムの最大値は 922,337,203,685,477 です！"},
        {1, "ＡＢＣＤＥＦＧＨＩＪＫＬＭＮＯＰＱＲＳＴＵＶＷＸＹＺＡＢＣＤＥＦＧＨＩＪＫＬＭＮＯＰＱＲＳＴＵＶＷＸＹＺ",
         "文字数を越えています。"},
    };
    for (const Leave& l : leaving) {
        f.field(l.column)->setText(QString::fromUtf8(l.text));
        EXPECT_FALSE(f.editor()->F_LeaveField(l.column));
        EXPECT_EQ(f.messages->lastText(), QString::fromUtf8(l.message));
    }
    // A non-number in the byte column fails the leave check silently, while an empty field passes
    // it.
    f.field(2)->setText("abc");
    const size_t shown = f.messages->shown.size();
    EXPECT_FALSE(f.editor()->F_LeaveField(2));
    EXPECT_EQ(f.messages->shown.size(), shown);
    f.field(2)->setText("");
    EXPECT_TRUE(f.editor()->F_LeaveField(2));
}

TEST(RecordEditor, FieldsFilterKeysMoveOnEnterAndShowHints) {
    EditorFixture f;
    SEARCH_OR_SKIP(f, "Table1", true, "jet3/testV1997.mdb", true);
    f.openMode(0);
    // The window is activated because focus moves only within the active window.
    f.editor()->activateWindow();
    QApplication::setActiveWindow(f.editor());
    QLineEdit* number = f.field(2);
    number->setFocus();
    // The number field keeps digits, comma, minus and dot, and drops letters, the slash and the
    // space.
    for (const char* c : {"1", "a", ",", "-", ".", "/", " "}) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString::fromUtf8(c));
        QApplication::sendEvent(number, &press);
    }
    EXPECT_EQ(number->text(), "1,-.");
    QLineEdit* date = f.field(6);
    // The date field keeps digits, slash, colon, dash and space, and drops letters and the dot.
    for (const char* c : {"2", "/", ":", "-", " ", "x", "."}) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString::fromUtf8(c));
        QApplication::sendEvent(date, &press);
    }
    EXPECT_EQ(date->text(), "2/:- ");
    QKeyEvent text(QEvent::KeyPress, 0, Qt::NoModifier, "x");
    QApplication::sendEvent(f.field(1), &text);
    EXPECT_EQ(f.field(1)->text(), "x");

    f.field(0)->setFocus();
    // The status line shows the focused field's tooltip, which starts with the column name,
    // full-width spaces and the type.
    EXPECT_EQ(f.editor()->statusText(), f.editor()->findChild<QLineEdit*>("txtField_0")->toolTip());
    EXPECT_TRUE(f.editor()->statusText().startsWith("A　　文字列型-"));
    // Return moves forward and Shift+Return moves back. Shift+Return in the first field stays
    // there, and Return in the last field goes to the execute button.
    pressKey(f.field(0), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), f.field(1));
    pressKey(f.field(1), Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), f.field(0));
    pressKey(f.field(0), Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), f.field(0));
    pressKey(f.field(8), Qt::Key_Return);
    EXPECT_EQ(f.editor()->focusWidget(), f.editorButton("cmdExe"));
    // A focused NULL box shows a fixed hint instead of a column description.
    f.nullBox(1)->setFocus();
    EXPECT_EQ(f.editor()->statusText(), "NULLを入れる場合はチェック(クリック or スペースキー)");

    // Typing into a field whose NULL box is ticked unticks it; ticking empties the field.
    f.field(1)->setText("abc");
    f.nullBox(1)->click();
    EXPECT_EQ(f.field(1)->text(), "");
    EXPECT_EQ(f.nullBox(1)->text(), "NULL");
    f.field(1)->setText("z");
    EXPECT_FALSE(f.nullBox(1)->isChecked());
    EXPECT_EQ(f.nullBox(1)->text(), "");
    // Clear empties all nine fields.
    f.editorButton("cmdClear")->click();
    for (int i = 0; i < 9; ++i) EXPECT_EQ(f.field(i)->text(), "") << i;
}

TEST(RecordEditor, ManyColumnsPageWithTheScrollBarAndTheWindowKeepsItsPlace) {
    EditorFixture f;
    SEARCH_OR_SKIP(f, "Table2", true, "jet3/testV1997.mdb", true);
    // gColumnCount holds the last index, so the column count is one more.
    const int count = appState().gColumnCount + 1;
    ASSERT_GT(count, frmMasterB::kPageRows);
    f.openMode(0);
    auto* scroll = f.editor()->findChild<QScrollBar*>("VScroll1");
    EXPECT_TRUE(scroll->isVisible());
    // The scroll range is the number of rows beyond one page. Fields 0 to 14 fit on the first
    // page, so 20 columns would give a maximum of 5.
    EXPECT_EQ(scroll->maximum(), count - frmMasterB::kPageRows);
    EXPECT_TRUE(f.editor()->findChild<QLabel*>("lblHint_0")->isVisible());
    EXPECT_FALSE(f.editor()->findChild<QLabel*>("lblHint_1")->isVisible());
    EXPECT_TRUE(f.field(14)->isVisible());
    EXPECT_FALSE(f.field(15)->isVisible());
    const int top = f.field(0)->y();
    // Scrolling by one shifts the rows up. Field 0 is hidden and field 1 takes its old position.
    scroll->setValue(1);
    EXPECT_FALSE(f.field(0)->isVisible());
    EXPECT_TRUE(f.field(15)->isVisible());
    EXPECT_EQ(f.field(1)->y(), top);
    // The last field on the page hands Enter on to the execute button.
    f.editor()->activateWindow();
    QApplication::setActiveWindow(f.editor());
    f.field(15)->setFocus();
    pressKey(f.field(15), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(f.editorButton("cmdExe")));

    // With gOptSavePos, closing writes the editor's position to the ini file. The default "-1"
    // would mean nothing was written.
    appState().gOptSavePos = true;
    f.editor()->move(40, 50);
    f.editorButton("cmdEnd")->click();
    f.screen->close();
    EXPECT_NE(F_IniGet("Position", "MASTER_B_LEFT", "-1", appState().gIniPath), "-1");
    EXPECT_NE(F_IniGet("Position", "MASTER_B_TOP", "-1", appState().gIniPath), "-1");
}

TEST(RecordEditor, TablesWithUnsupportedColumnsOnlyShowTheRow) {
    EditorFixture f;
    SEARCH_OR_SKIP(f, "Employees");
    // Employees has a column type the tool does not support.
    ASSERT_TRUE(f.screen->hasUnsupported());
    // Loaded at the first use instead of with the screen.
    EXPECT_EQ(f.editor(), nullptr);
    // In that case the editor is created only when a mode first opens. It shows the row and a
    // notice, and keeps execute and clear disabled.
    f.selectRow("1");
    f.openMode(2);
    ASSERT_NE(f.editor(), nullptr);
    ASSERT_TRUE(f.editor()->isVisible());
    EXPECT_TRUE(f.editor()->findChild<QLabel*>("lblHint_1")->isVisible());
    EXPECT_EQ(f.editor()->findChild<QLabel*>("lblHint_1")->text(), "ツール未対応のデータ型があります");
    EXPECT_FALSE(f.editorButton("cmdExe")->isEnabled());
    EXPECT_FALSE(f.editorButton("cmdClear")->isEnabled());
    EXPECT_EQ(f.field(1)->text(), "Davolio");
}

TEST(RecordEditor, ARowGoneSinceTheSearchKeepsTheEditorClosed) {
    EditorFixture f;
    SEARCH_OR_SKIP(f, "Shippers");
    // The row is inserted and deleted directly through the connection around its selection. The
    // editor's re-read then finds nothing, and the editor stays closed.
    ASSERT_TRUE(appState().gConn->Execute("INSERT INTO Shippers VALUES(7, 'Gone', NULL)").isOk());
    f.selectRow("7");
    ASSERT_TRUE(appState().gConn->Execute("DELETE FROM Shippers WHERE ShipperID = 7").isOk());
    f.openMode(2);
    EXPECT_EQ(f.messages->lastText(), "データがありません！");
    EXPECT_FALSE(f.editor()->isVisible());
    EXPECT_TRUE(f.screen->isVisible());
}

TEST(RecordEditor, WithoutADefinitionTheSearchScreenComesBack) {
    EditorFixture f;
    SEARCH_OR_SKIP(f, "Shippers");
    f.screen->hide();
    // A column count of -1 makes loading the table definition fail. The search screen was hidden
    // first, so showing it again is the observed result.
    appState().gColumnCount = -1;
    f.editor()->S_ShowForm("Shippers", frmMasterB::ModeNew, QString(), false);
    EXPECT_EQ(f.messages->lastText(), "テーブル情報の取得に失敗！");
    EXPECT_FALSE(f.editor()->isVisible());
    EXPECT_TRUE(f.screen->isVisible());
}

TEST(RecordEditor, LeavingAFieldWithABadValueKeepsTheFocusThere) {
    EditorFixture f;
    SEARCH_OR_SKIP(f, "Table1", true, "jet3/testV1997.mdb", true);
    f.openMode(0);
    f.editor()->activateWindow();
    QApplication::setActiveWindow(f.editor());
    f.field(2)->setFocus();
    f.field(2)->setText("256");
    // A real focus change triggers the leave check. processEvents lets the queued handling run,
    // and the handling returns the focus to field 2.
    f.field(3)->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(f.messages->lastText(), "このカラムの最大値は 255 です！");
    EXPECT_EQ(f.editor()->focusWidget(), f.field(2));
    f.field(2)->setText("255");
    f.field(3)->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(f.editor()->focusWidget(), f.field(3));
    // The valid value lets the focus move without a second message.
    EXPECT_EQ(f.messages->shown.size(), 1u);
}

TEST(RecordEditor, ATableWithoutAKeyIsAddressedByEveryColumn) {
    EditorFixture f;
    SEARCH_OR_SKIP(f, "Table1", true, "jet4/queryTestV2000.mdb");
    ASSERT_EQ(appState().gPKList, "......");
    // Two of the three inserted rows are identical, so they cannot be told apart later.
    for (const char* first : {"a", "b", "b"}) {
        f.openMode(0);
        f.fill({first, "NULL", "NULL"});
        f.execute();
        ASSERT_EQ(f.messages->lastText(), "新規登録完了");
    }
    f.selectRow("a");
    f.openMode(2);
    // Without a key nothing is locked.
    EXPECT_TRUE(f.field(0)->isEnabled());
    // Without a key nothing is locked. The condition compares every column, using IS NULL for
    // empty ones, and is built from the values as they were before the edit.
    f.fill({nullptr, "x"});
    f.execute();
    EXPECT_EQ(f.editor()->lastStatement(), "UPDATE [Table1]\r\n   SET [col2] = 'x'\r\n WHERE [col1] = 'a'\r\n"
                                           "   AND [col2] IS NULL\r\n   AND [col3] IS NULL");
    EXPECT_EQ(f.messages->lastText(), "修正登録完了");

    // Two rows equal in every column cannot be told apart.
    f.selectRow("b");
    // The two identical "b" rows match the same condition. Delete mode refuses with the "two or
    // more rows" message and stays closed.
    f.openMode(3);
    EXPECT_EQ(f.messages->lastText(), "この条件のデータが２件以上あります。\r\n"
                                      "メイン画面のオプション「カラム最大表示数」を増やしてください！");
    EXPECT_FALSE(f.editor()->isVisible());
    EXPECT_TRUE(f.screen->isVisible());

    // The delete condition uses the updated value of col2.
    f.selectRow("a");
    f.openMode(3);
    f.execute();
    EXPECT_EQ(f.editor()->lastStatement(),
              "DELETE FROM [Table1]\r\n WHERE [col1] = 'a'\r\n   AND [col2] = 'x'\r\n   AND [col3] IS NULL");
    EXPECT_EQ(f.messages->lastText(), "削除完了");

    appState().gConn->Close();
    expectSoundFile(f.mdbPath);
    expectTableRows(f.mdbPath, "jet4/queryTestV2000.mdb", "Table1", {}, {"\"b\",,", "\"b\",,"});
}

TEST(RecordEditor, ARequiredColumnHasNoNullBoxAndMustBeFilled) {
    EditorFixture f;
    SEARCH_OR_SKIP(f, "Shippers");
    f.openMode(0);
    // A required column gets no NULL box.
    EXPECT_FALSE(f.nullBox(1)->isVisible());
    EXPECT_TRUE(f.nullBox(2)->isVisible());
    const QByteArray before = fileBytes(f.mdbPath);
    // An empty required value is refused before any statement is built, so lastStatement is empty
    // and the file is unchanged.
    f.fill({"9", "", "(03) 1234"});
    f.execute();
    EXPECT_EQ(f.messages->lastText(), "CompanyName の値を正しく入力して下さい！");
    EXPECT_EQ(f.editor()->lastStatement(), "");
    EXPECT_EQ(fileBytes(f.mdbPath), before);
}
