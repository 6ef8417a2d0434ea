// Workbooks written here are read back by xlrd, cell by cell with their formats.
#include <gtest/gtest.h>

#include "util/temp_dir.h"
#include "xls/readers.h"
#include "xls/test_support.h"
#include "xls/workbook.h"

using namespace xls;
using xls::testing::linesStartingWith;
using xls::testing::ok;
using xls::testing::xlrdDump;

namespace {
constexpr const char* kGothic = "ＭＳ ゴシック";
}

// The layout the output screens make: a heading row filled with colour 37, centred and bordered,
// text columns in the "@" format, every cell in ＭＳ ゴシック, and the design document's widths.
TEST(WorkbookReadBack, EveryKindOfCellAndFormat) {
    qrnl::testing::TempDir dir;
    Workbook book = ok(Workbook::create());
    const Font gothic{kGothic};
    const StyleId heading = ok(book.addStyle(
        {.font = gothic, .fillColorIndex = 37, .thinBorders = true, .alignment = HorizontalAlignment::Center}));
    const StyleId text = ok(book.addStyle({.font = gothic, .numberFormat = kTextFormat, .thinBorders = true}));
    const StyleId plain = ok(book.addStyle({.font = gothic}));
    const StyleId date = ok(book.addStyle({.font = gothic, .numberFormat = "yyyy/mm/dd hh:mm:ss"}));
    const StyleId money = ok(book.addStyle({.font = gothic, .numberFormat = "\"¥\"#,##0.00"}));
    const StyleId centred = ok(book.addStyle({.font = gothic, .alignment = HorizontalAlignment::Center}));
    Worksheet& sheet = *ok(book.addSheet("社員"));

    const double widths[] = {4, 15, 17, 5, 5, 6.5, 6.5, 10, 5, 20};
    for (uint32_t c = 0; c < 10; ++c) ok(sheet.setColumnWidth(c, widths[c]));
    const char* headings[] = {"コード", "氏名", "入社日", "給与", "在籍"};
    for (uint32_t c = 0; c < 5; ++c) ok(sheet.setText(0, c, headings[c], heading));
    ok(sheet.setText(1, 0, "00123", text));
    ok(sheet.setText(1, 1, "山田 太郎", text));
    ok(sheet.setNumber(1, 2, 45292.5, date));  // 2024-01-01 12:00
    ok(sheet.setNumber(1, 3, 1234.5678, money));
    ok(sheet.setBoolean(1, 4, true, centred));
    ok(sheet.setBlank(2, 0, text));
    ok(sheet.setText(2, 1, "", text));  // an empty text is a blank cell
    ok(sheet.setNumber(2, 2, -7, plain));
    ok(sheet.setNumber(2, 3, 0.1, plain));
    ok(sheet.setBoolean(2, 4, false, plain));
    ok(sheet.setNumber(3, 0, 123456789012.0));
    ok(sheet.setText(3, 1, "Ünïcödé ✓ 𠮷"));
    const std::string file = dir.file("cells.xls");
    ok(book.save(file));

    const std::string g = "ＭＳ ゴシック,220";
    EXPECT_EQ(
        xlrdDump(file),
        "sheets: 社員\n"
        "strings: 8\n"
        "社員!size 4 x 5\n"
        "社員!col A width 1184\n社員!col B width 4000\n社員!col C width 4512\n社員!col D width 1440\n"
        "社員!col E width 1440\n社員!col F width 1824\n社員!col G width 1824\n社員!col H width 2720\n"
        "社員!col I width 1440\n社員!col J width 5280\n"
        "社員!A1 text \"コード\" | " +
            g +
            " | General | fill=44(99ccff) | border=thin | align=center\n"
            "社員!B1 text \"氏名\" | " +
            g +
            " | General | fill=44(99ccff) | border=thin | align=center\n"
            "社員!C1 text \"入社日\" | " +
            g +
            " | General | fill=44(99ccff) | border=thin | align=center\n"
            "社員!D1 text \"給与\" | " +
            g +
            " | General | fill=44(99ccff) | border=thin | align=center\n"
            "社員!E1 text \"在籍\" | " +
            g +
            " | General | fill=44(99ccff) | border=thin | align=center\n"
            "社員!A2 text \"00123\" | " +
            g +
            " | @ | fill=- | border=thin | align=general\n"
            "社員!B2 text \"山田 太郎\" | " +
            g +
            " | @ | fill=- | border=thin | align=general\n"
            "社員!C2 date 45292.5 | " +
            g +
            " | yyyy/mm/dd hh:mm:ss | fill=- | border=- | align=general\n"
            "社員!D2 number 1234.5678 | " +
            g +
            " | \"¥\"#,##0.00 | fill=- | border=- | align=general\n"
            "社員!E2 bool 1 | " +
            g +
            " | General | fill=- | border=- | align=center\n"
            "社員!A3 blank | " +
            g +
            " | @ | fill=- | border=thin | align=general\n"
            "社員!B3 blank | " +
            g +
            " | @ | fill=- | border=thin | align=general\n"
            "社員!C3 number -7.0 | " +
            g +
            " | General | fill=- | border=- | align=general\n"
            "社員!D3 number 0.1 | " +
            g +
            " | General | fill=- | border=- | align=general\n"
            "社員!E3 bool 0 | " +
            g +
            " | General | fill=- | border=- | align=general\n"
            "社員!A4 number 123456789012.0 | ＭＳ Ｐゴシック,220 | General | fill=- | border=- | align=general\n"
            "社員!B4 text \"Ünïcödé ✓ 𠮷\" | ＭＳ Ｐゴシック,220 | General | fill=- | border=- | align=general\n");
}

// The bulk output's way: a new book's three sheets, each table's sheet moved after the one before,
// the starting sheets deleted at the end.
TEST(WorkbookReadBack, SheetsAreAddedOrderedRenamedAndRemoved) {
    qrnl::testing::TempDir dir;
    Workbook book = ok(Workbook::create());
    for (const char* name : {"Sheet1", "Sheet2", "Sheet3"}) ok(book.addSheet(name));
    Worksheet* last = book.findSheet("Sheet3");
    for (const char* name : {"顧客", "注文", "商品"}) {
        Worksheet* sheet = ok(book.addSheet(name));
        ok(book.moveSheetAfter(*sheet, last));
        ok(sheet->setText(0, 0, name));
        last = sheet;
    }
    ok(book.moveSheetAfter(*book.findSheet("商品"), nullptr));
    ok(book.moveSheetAfter(*book.findSheet("商品"), book.findSheet("注文")));
    ok(book.renameSheet(*book.findSheet("注文"), "注文明細"));
    for (const char* name : {"sheet1", "SHEET2", "Sheet3"}) ok(book.removeSheet(*book.findSheet(name)));
    EXPECT_EQ(book.findSheet("Sheet1"), nullptr);
    const std::string file = dir.file("sheets.xls");
    ok(book.save(file));

    const std::string dump = xlrdDump(file);
    EXPECT_EQ(linesStartingWith(dump, "sheets:"), "sheets: 顧客, 注文明細, 商品");
    EXPECT_NE(dump.find("注文明細!A1 text \"注文\""), std::string::npos) << dump;
    EXPECT_NE(dump.find("商品!A1 text \"商品\""), std::string::npos) << dump;
}

namespace {
std::string repeated(const std::string& piece, std::size_t times) {
    std::string s;
    for (std::size_t i = 0; i < times; ++i) s += piece;
    return s;
}
}  // namespace

// Texts that cross the 8,224-byte record limit in every way BIFF8 allows: a record filled to its
// last byte, a header that would end a record, one-byte and two-byte characters split across a
// CONTINUE record, a surrogate pair at the split, the longest text a cell takes; and thousands of
// short texts, each repeated, which share their entries.
TEST(WorkbookReadBack, TextsCrossContinueRecordsAndRepeatsShareEntries) {
    qrnl::testing::TempDir dir;
    Workbook book = ok(Workbook::create());
    Worksheet& sheet = *ok(book.addSheet("長い文字列"));
    const std::vector<std::string> texts = {
        std::string(8213, 'a'),       // fills the SST record exactly
        std::string(8218, 'b'),       // leaves 3 bytes: the next header must move on
        repeated("う", 5000),         // two-byte, split with a byte left over
        "い" + repeated("𠮷", 1700),  // the split falls inside a surrogate pair
        std::string(32767, 'x'),     repeated("漢", 32767), "end",
    };
    for (uint32_t i = 0; i < texts.size(); ++i) ok(sheet.setText(i, 0, texts[i]));
    constexpr uint32_t kShort = 3000;
    for (uint32_t i = 0; i < kShort; ++i) {
        const std::string text = "項目" + std::to_string(i);
        ok(sheet.setText(100 + i, 0, text));
        ok(sheet.setText(100 + i, 1, text));
    }
    const std::string file = dir.file("strings.xls");
    ok(book.save(file));

    const std::string dump = xlrdDump(file);
    EXPECT_EQ(linesStartingWith(dump, "strings:"), "strings: " + std::to_string(texts.size() + kShort));
    for (uint32_t i = 0; i < texts.size(); ++i) {
        const std::string prefix = "長い文字列!A" + std::to_string(i + 1) + " text \"" + texts[i] + "\" |";
        EXPECT_NE(dump.find(prefix), std::string::npos) << "text " << i << " not read back";
    }
    for (uint32_t i = 0; i < kShort; i += 499) {
        const std::string row = std::to_string(101 + i), text = "項目" + std::to_string(i);
        EXPECT_NE(dump.find("長い文字列!A" + row + " text \"" + text + "\" |"), std::string::npos) << row;
        EXPECT_NE(dump.find("長い文字列!B" + row + " text \"" + text + "\" |"), std::string::npos) << row;
    }
}
