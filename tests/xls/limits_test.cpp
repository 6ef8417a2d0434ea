// What the writer refuses, and that a refusal or a failed save harms nothing.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "util/temp_dir.h"
#include "xls/test_support.h"
#include "xls/workbook.h"

using namespace xls;
using xls::testing::ok;

namespace {
void expectRefused(const Status& s, const std::string& description) {
    ASSERT_FALSE(s.isOk()) << description;
    EXPECT_EQ(s.error().number, 1004);
    EXPECT_EQ(s.error().description, description);
}
}  // namespace

TEST(WorkbookLimits, CellsBeyondTheSheetAndOversizedValuesAreRefused) {
    Workbook book = ok(Workbook::create());
    Worksheet& sheet = *ok(book.addSheet("S"));
    ok(sheet.setNumber(65535, 255, 1));
    expectRefused(sheet.setNumber(65536, 0, 1), "Excelのシートの行数の上限(65,536行)を超えました。");
    expectRefused(sheet.setText(65536, 0, "x"), "Excelのシートの行数の上限(65,536行)を超えました。");
    expectRefused(sheet.setBlank(0, 256), "Excelのシートの列数の上限(256列)を超えました。");
    expectRefused(sheet.setColumnWidth(256, 5), "Excelのシートの列数の上限(256列)を超えました。");
    expectRefused(sheet.setColumnWidth(0, 255.5), "列幅は0から255の範囲で指定してください。");
    expectRefused(sheet.setText(0, 0, std::string(32768, 'x')),
                  "セルの文字列がExcelの上限(32,767文字)を超えています。");
    expectRefused(book.addStyle({.fillColorIndex = 57}).status(),
                  "塗りつぶしの色番号は1から56の範囲で指定してください。");
    Workbook other = ok(Workbook::create());
    const StyleId foreign = ok(other.addStyle({.thinBorders = true}));
    expectRefused(ok(book.addSheet("T"))->setBlank(0, 0, foreign), "このブックで作られていない書式です。");
}

TEST(WorkbookLimits, RowsOfABlockAlreadyWrittenAreRefused) {
    Workbook book = ok(Workbook::create());
    Worksheet& sheet = *ok(book.addSheet("S"));
    ok(sheet.setNumber(5, 0, 1));
    ok(sheet.setNumber(0, 0, 1));   // same block of 32 rows: still in memory
    ok(sheet.setNumber(40, 0, 1));  // the first block goes to disk
    expectRefused(sheet.setNumber(31, 0, 1), "書き出し済みの行(32行目)には書き込めません。");
}

TEST(WorkbookLimits, SheetNamesFollowExcelsRules) {
    struct Case {
        std::string name;
        std::string refusal;  // empty: accepted
    };
    const Case cases[] = {
        {"", "シート名が空です。"},
        {std::string(31, 'n'), ""},
        {"三十一文字の日本語のシート名三十一文字の日本語のシート名三十一", ""},
        {std::string(32, 'n'), "シート名「" + std::string(32, 'n') + "」が31文字を超えています。"},
        {"a:b", "シート名「a:b」に使えない文字( : \\ / ? * [ ] または前後の ' )があります。"},
        {"a/b", "シート名「a/b」に使えない文字( : \\ / ? * [ ] または前後の ' )があります。"},
        {"[x]", "シート名「[x]」に使えない文字( : \\ / ? * [ ] または前後の ' )があります。"},
        {"'quoted", "シート名「'quoted」に使えない文字( : \\ / ? * [ ] または前後の ' )があります。"},
        {"it's", ""},
        {"DATA", "シート名「DATA」は既に使われています。"},
        {"ｄａｔａ全角", ""},
        {"ＤＡＴＡ全角", "シート名「ＤＡＴＡ全角」は既に使われています。"},
    };
    Workbook book = ok(Workbook::create());
    ok(book.addSheet("data"));
    for (const Case& c : cases) {
        const auto added = book.addSheet(c.name);
        if (c.refusal.empty())
            EXPECT_TRUE(added.isOk()) << c.name << ": " << added.error().description;
        else
            expectRefused(added.status(), c.refusal);
    }
    Worksheet& sheet = *book.findSheet("DATA");
    expectRefused(book.renameSheet(sheet, "it's"), "シート名「it's」は既に使われています。");
    ok(book.renameSheet(sheet, "Data"));  // a sheet may change the case of its own name
}

TEST(WorkbookLimits, SavingNeedsASheetAndHappensOnce) {
    qrnl::testing::TempDir dir;
    Workbook book = ok(Workbook::create());
    expectRefused(book.save(dir.file("none.xls")), "ブックにシートがありません。");
    EXPECT_FALSE(std::filesystem::exists(dir.file("none.xls")));
    Worksheet& sheet = *ok(book.addSheet("S"));
    ok(book.save(dir.file("once.xls")));
    expectRefused(book.save(dir.file("twice.xls")), "保存を終えたブックには書き込めません。");
    expectRefused(sheet.setNumber(0, 0, 1), "保存を終えたブックには書き込めません。");
    expectRefused(book.addSheet("T").status(), "保存を終えたブックには書き込めません。");
}

// The cells wait in files that are unlinked as soon as they are made: a workbook dropped unsaved,
// the bulk output's abandon, leaves nothing, and so does one that is being filled.
TEST(WorkbookLimits, AnAbandonedWorkbookLeavesNothingOnDisk) {
    qrnl::testing::TempDir dir;
    const auto entries = [&] {
        std::size_t n = 0;
        for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path())) ++n;
        return n;
    };
    {
        Workbook book = ok(Workbook::create({.spoolDirectory = dir.path()}));
        Worksheet& sheet = *ok(book.addSheet("S"));
        for (uint32_t r = 0; r < 5000; ++r) ok(sheet.setText(r, 0, "行" + std::to_string(r)));
        EXPECT_EQ(entries(), 0u);
    }
    EXPECT_EQ(entries(), 0u);
    const Status missing = Workbook::create({.spoolDirectory = dir.file("missing")}).status();
    ASSERT_FALSE(missing.isOk());
    EXPECT_EQ(missing.error().number, 53);
}

// A save that cannot finish leaves the file that was there, and no temporary file beside it.
TEST(WorkbookLimits, AFailedSaveKeepsTheOldFileAndLeavesNothingBehind) {
    qrnl::testing::TempDir dir;
    const std::string target = dir.file("book.xls");
    qrnl::testing::writeBytes(target, "old workbook");
    ::chmod(target.c_str(), 0444);
    Workbook book = ok(Workbook::create());
    ok(book.addSheet("S"));
    const Status readOnly = book.save(target);
    ASSERT_FALSE(readOnly.isOk());
    EXPECT_EQ(readOnly.error().number, 75);
    EXPECT_EQ(readOnly.error().description, "読取専用ファイルです。");

    const Status missingFolder = book.save(dir.file("no/such/folder/book.xls"));
    ASSERT_FALSE(missingFolder.isOk());
    EXPECT_EQ(missingFolder.error().number, 53);

    EXPECT_EQ(qrnl::testing::readBytes(target), "old workbook");
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path())) ++entries;
    EXPECT_EQ(entries, 1u);

    ::chmod(target.c_str(), 0644);
    ok(book.save(target));
    EXPECT_EQ(qrnl::testing::readBytes(target).substr(0, 4), "\xD0\xCF\x11\xE0");
}
