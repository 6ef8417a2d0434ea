// The column dictionary file: its readers and writers against a file made by hand in its format.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "designers/column_dictionary.h"
#include "designers_fixture.h"

using namespace quarnel;
using quarnel::testing::DesignerFixture;
using quarnel::testing::kHandMadeDictionary;

namespace {

QStringList texts(const std::vector<ColumnSpec>& entries) {
    QStringList out;
    for (const ColumnSpec& e : entries) out << e.text();
    return out;
}

}  // namespace

TEST(DictionaryFile, HandMadeFileReadsAndSavesByteForByte) {
    DesignerFixture f;
    f.writeDictionary(kHandMadeDictionary);
    const DictionaryEntries read = F_ReadDictionaryEntries(f.dicPath());
    EXPECT_TRUE(read.error.isEmpty());
    EXPECT_EQ(texts(read.entries), QStringList({"顧客コード\tテキスト型\t5\t×\t\t○", "会社名\tテキスト型\t40\t×\t'未設定'\t",
                                                "単価\t通貨型\t0\t\t0\t", "受注日\t日付型\t0\t\t#2001/01/01#\t"}));
    QFile::remove(f.dicPath());
    EXPECT_TRUE(F_SaveDictionary(f.dicPath(), read.entries).isEmpty());
    EXPECT_EQ(f.dictionaryBytes(), kHandMadeDictionary);
    EXPECT_EQ(F_ReadDictionaryNames(f.dicPath()), QStringList({"顧客コード", "会社名", "単価", "受注日"}));
}

TEST(DictionaryFile, EntryReaderSkipsShortLinesAndNormalisesTheMarks) {
    DesignerFixture f;
    f.writeDictionary(
        "FIVE\ttext\t10\tNOT NULL\t'x'\r\n"      // five fields: no unique cell
        "FOUR\ttext\t10\tNOT NULL\r\n"           // four fields: skipped
        "NOTAB\r\n"                              // no tab: skipped
        "\r\n"
        " SIX \t long \t 4 \tNULL\t 0 \tUNIQUE\r\n"
        "SEVEN\tbit\t0\t\x81\x9b\t\t\x81~\textra\n"  // ○ is no NULL mark, × no UNIQUE mark; LF only
        "seven\tbit\t0\t\t\t\r\n");              // same name in other case: kept
    const DictionaryEntries read = F_ReadDictionaryEntries(f.dicPath());
    EXPECT_EQ(texts(read.entries), QStringList({"FIVE\ttext\t10\t×\t'x'\t", "SIX\tlong\t4\t\t0\t○",
                                                "SEVEN\tbit\t0\t\t\t", "seven\tbit\t0\t\t\t"}));
    // The name reader takes every line's first field, also from lines the entry reader skips.
    EXPECT_EQ(F_ReadDictionaryNames(f.dicPath()), QStringList({"FIVE", "FOUR", "NOTAB", "SIX", "SEVEN", "seven"}));
    EXPECT_TRUE(F_DictionaryHasName(F_ReadDictionaryNames(f.dicPath()), "notab"));
    EXPECT_FALSE(F_DictionaryHasName(F_ReadDictionaryNames(f.dicPath()), "EIGHT"));
}

TEST(DictionaryFile, MissingFileIsAnEmptyDictionaryAndEmptySaveIsOneLineEnd) {
    DesignerFixture f;
    ASSERT_FALSE(QFile::exists(f.dicPath()));
    const DictionaryEntries read = F_ReadDictionaryEntries(f.dicPath());
    EXPECT_TRUE(read.entries.empty());
    EXPECT_TRUE(read.error.isEmpty());
    EXPECT_TRUE(F_ReadDictionaryNames(f.dicPath()).isEmpty());
    EXPECT_TRUE(F_SaveDictionary(f.dicPath(), {}).isEmpty());
    EXPECT_EQ(f.dictionaryBytes(), "\r\n");
    const std::vector<ColumnSpec> two = {*ColumnSpec::parse("A\tbit\t0\t\t\t"), *ColumnSpec::parse("B\tbit\t0\t\t\t")};
    EXPECT_TRUE(F_SaveDictionary(f.dicPath(), two).isEmpty());
    EXPECT_EQ(f.dictionaryBytes(), "A\tbit\t0\t\t\t\r\nB\tbit\t0\t\t\t\r\n\r\n");
}

TEST(DictionaryFile, AFolderInItsPlaceIsAReadingError) {
    DesignerFixture f;
    ASSERT_TRUE(QDir().mkpath(f.dicPath()));
    const DictionaryEntries read = F_ReadDictionaryEntries(f.dicPath());
    EXPECT_TRUE(read.entries.empty());
    EXPECT_FALSE(read.error.isEmpty());
    EXPECT_FALSE(F_SaveDictionary(f.dicPath(), {}).isEmpty());
    EXPECT_TRUE(QFileInfo(f.dicPath()).isDir());
}

TEST(DictionaryFile, RefusedSaveLeavesTheOldFileWholeAndNoTemporaryFile) {
    DesignerFixture f;
    f.writeDictionary(kHandMadeDictionary);
    QFile::setPermissions(f.dicPath(), QFile::ReadOwner | QFile::ReadGroup);
    EXPECT_EQ(F_SaveDictionary(f.dicPath(), {}), "パス名が無効です。");
    EXPECT_EQ(f.dictionaryBytes(), kHandMadeDictionary);
    EXPECT_EQ(F_AppendToDictionary(f.dicPath(), "X\tbit\t0\t\t\t\r\n"), "75\r\nパス名が無効です。");
    EXPECT_EQ(f.dictionaryBytes(), kHandMadeDictionary);
    EXPECT_EQ(QDir(f.appDir.path()).entryList(QDir::Files), QStringList({"QRNL_A.dic"}));
}

TEST(DictionaryFile, SaveKeepsTheFilesPermissionsAndAppendAddsToTheEnd) {
    DesignerFixture f;
    f.writeDictionary("A\tbit\t0\t\t\t\r\n\r\n");
    const auto mode = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup;
    QFile::setPermissions(f.dicPath(), mode);
    EXPECT_TRUE(F_SaveDictionary(f.dicPath(), {*ColumnSpec::parse("B\tbit\t0\t\t\t")}).isEmpty());
    EXPECT_EQ(QFile::permissions(f.dicPath()) & (mode | QFile::ReadOther | QFile::WriteOther), mode);
    EXPECT_TRUE(F_AppendToDictionary(f.dicPath(), QStringLiteral("名前\tメモ型\t0\t\t\t\r\n")).isEmpty());
    EXPECT_EQ(f.dictionaryBytes(), "B\tbit\t0\t\t\t\r\n\r\n\x96\xbc\x91O\t\x83\x81\x83\x82\x8c^\t0\t\t\t\r\n");
}
