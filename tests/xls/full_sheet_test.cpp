// A sheet filled to Excel's last row and a sheet of Japanese texts, in one workbook, read back by
// both xlrd and LibreOffice.
#include <gtest/gtest.h>

#include <filesystem>

#include "util/temp_dir.h"
#include "xls/compound_file.h"
#include "xls/readers.h"
#include "xls/test_support.h"
#include "xls/workbook.h"

using namespace xls;
using xls::testing::linesStartingWith;
using xls::testing::ok;

namespace {
constexpr uint32_t kRows = 65536;
constexpr uint32_t kColumns = 10;

struct Styles {
    StyleId heading, text, date, money, plain;
};

Styles addStyles(Workbook& book) {
    const Font gothic{"ＭＳ ゴシック"};
    return {ok(book.addStyle(
                {.font = gothic, .fillColorIndex = 37, .thinBorders = true, .alignment = HorizontalAlignment::Center})),
            ok(book.addStyle({.font = gothic, .numberFormat = kTextFormat, .thinBorders = true})),
            ok(book.addStyle({.font = gothic, .numberFormat = "yyyy/mm/dd hh:mm:ss", .thinBorders = true})),
            ok(book.addStyle({.font = gothic, .numberFormat = "\"¥\"#,##0", .thinBorders = true})),
            ok(book.addStyle({.font = gothic, .thinBorders = true}))};
}

// One row of the full sheet: every kind of value, some texts unique and some repeated.
void fillRow(Worksheet& sheet, const Styles& st, uint32_t r) {
    ok(sheet.setNumber(r, 0, r, st.plain));
    ok(sheet.setText(r, 1, "名前" + std::to_string(r), st.text));
    ok(sheet.setNumber(r, 2, 45292 + r / 1440.0, st.date));
    ok(sheet.setNumber(r, 3, r * 1.25, st.money));
    ok(sheet.setBoolean(r, 4, r % 2 == 0, st.plain));
    char code[8];
    std::snprintf(code, sizeof code, "%05u", r % 1000);
    ok(sheet.setText(r, 5, code, st.text));
    ok(sheet.setText(r, 6, r % 3 ? "東京" : "大阪", st.text));
    ok(sheet.setNumber(r, 7, r * 0.001, st.plain));
    ok(sheet.setBlank(r, 8, st.text));
    ok(sheet.setNumber(r, 9, -static_cast<double>(r), st.plain));
}
}  // namespace

TEST(FullSheet, LastRowIsWrittenAndTheNextRefusedAndBothReadersAgree) {
    qrnl::testing::TempDir dir;
    Workbook book = ok(Workbook::create());
    const Styles st = addStyles(book);
    Worksheet& japanese = *ok(book.addSheet("日本語"));
    ok(japanese.setText(0, 0, "氏名", st.heading));
    ok(japanese.setText(0, 1, "住所", st.heading));
    ok(japanese.setText(1, 0, "山田　太郎", st.text));
    ok(japanese.setText(1, 1, std::string(3000, 'x') + "東京都千代田区" + std::string(3000, 'y'), st.text));
    ok(japanese.setText(2, 0, "ｶﾀｶﾅ・ひらがな・漢字", st.text));
    ok(japanese.setText(2, 1, "\"引用符\",カンマ", st.text));

    Worksheet& full = *ok(book.addSheet("一覧"));
    for (uint32_t c = 0; c < kColumns; ++c) ok(full.setText(0, c, "列" + std::to_string(c + 1), st.heading));
    for (uint32_t r = 1; r < kRows; ++r) fillRow(full, st, r);
    const Status beyond = full.setText(kRows, 0, "x", st.text);
    ASSERT_FALSE(beyond.isOk());
    EXPECT_EQ(beyond.error().description, "Excelのシートの行数の上限(65,536行)を超えました。");

    const std::string file = dir.file("full.xls");
    ok(book.save(file));
    // Beyond what the header's 109 FAT sector numbers cover: the DIFAT is in use.
    EXPECT_GT(std::filesystem::file_size(file), 109u * 128 * 512);

    const std::string dump = xls::testing::xlrdDump(file, "1,2,65536");
    EXPECT_EQ(linesStartingWith(dump, "一覧!size"), "一覧!size 65536 x 10");
    const std::string g = " | ＭＳ ゴシック,220 | ";
    EXPECT_EQ(linesStartingWith(dump, "一覧!A65536"),
              "一覧!A65536 number 65535.0" + g + "General | fill=- | border=thin | align=general");
    EXPECT_EQ(linesStartingWith(dump, "一覧!B65536"),
              "一覧!B65536 text \"名前65535\"" + g + "@ | fill=- | border=thin | align=general");
    EXPECT_EQ(linesStartingWith(dump, "一覧!F65536"),
              "一覧!F65536 text \"00535\"" + g + "@ | fill=- | border=thin | align=general");
    EXPECT_EQ(linesStartingWith(dump, "一覧!J1"),
              "一覧!J1 text \"列10\"" + g + "General | fill=44(99ccff) | border=thin | align=center");

    const auto csv = xls::testing::libreOfficeCsv(file, dir.path());
    ASSERT_EQ(csv.size(), 2u);
    EXPECT_EQ(csv.at("日本語"),
              "氏名,住所\n"
              "山田　太郎," +
                  std::string(3000, 'x') + "東京都千代田区" + std::string(3000, 'y') +
                  "\n"
                  "ｶﾀｶﾅ・ひらがな・漢字,\"\"\"引用符\"\",カンマ\"\n");
    const std::string& list = csv.at("一覧");
    EXPECT_EQ(std::count(list.begin(), list.end(), '\n'), kRows);
    EXPECT_EQ(list.substr(0, list.find('\n')), "列1,列2,列3,列4,列5,列6,列7,列8,列9,列10");
    const std::size_t lastLine = list.rfind('\n', list.size() - 2) + 1;
    // LibreOffice shows a boolean in a cell of the General format as its number.
    EXPECT_EQ(list.substr(lastLine), "65535,名前65535,2024/02/15 12:15:00,\"¥81,919\",0,00535,大阪,65.535,,-65535\n");
}
