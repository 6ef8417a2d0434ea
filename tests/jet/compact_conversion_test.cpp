// Converting between Access 97 (Jet 3) and Access 2000 (Jet 4) by compaction: there and back keeps
// every row and the whole design where the older format can hold the data, and what it cannot
// hold is refused by name, leaving the file as it was.
#include <gtest/gtest.h>

#include <filesystem>

#include "compact_support.h"
#include "jet/catalog/database.h"
#include "jet/compact/compaction_in_place.h"
#include "jet/sql/definition_execute.h"
#include "support/oracles.h"
#include "testdata_helpers.h"
#include "write_rows_support.h"

namespace {

using namespace qrnl::compacttest;

struct RoundTrip {
    const char* file;
    jet::JetVersion there;
    const char* refusal;  // nullptr: the round trip succeeds
};

jet::JetVersion versionOf(const std::string& path) {
    auto db = jet::Database::open(path);
    return db.isOk() ? (*db)->format().version : jet::JetVersion::Jet4;
}

class CompactConversion : public ::testing::TestWithParam<RoundTrip> {};

TEST_P(CompactConversion, ThereAndBackKeepsEveryRowOrRefusesClearly) {
    const RoundTrip& c = GetParam();
    QRNL_REQUIRE_TESTDATA(c.file);
    const std::string path = qrnl::testdata::copyToTemp(c.file);
    const jet::JetVersion home = versionOf(path);
    const std::string image = databaseImage(path);
    const std::string original = fileBytes(path);

    auto there = jet::compactInPlace(path, {.format = c.there});
    if (c.refusal) {
        ASSERT_FALSE(there.isOk());
        EXPECT_NE(there.error().description.find(c.refusal), std::string::npos) << there.error().description;
        EXPECT_TRUE(fileBytes(path) == original);
        return;
    }
    ASSERT_TRUE(there.isOk()) << there.error().description;
    EXPECT_EQ(versionOf(path), c.there);
    EXPECT_EQ(databaseImage(path), image);
    EXPECT_ORACLES_ACCEPT(path);
    const std::string check = qrnl::writetest::runQrnlCheck(path);
    EXPECT_TRUE(check == "OK" || check == "skipped") << check;

    auto back = jet::compactInPlace(path, {.format = home});
    ASSERT_TRUE(back.isOk()) << back.error().description;
    EXPECT_EQ(versionOf(path), home);
    EXPECT_EQ(databaseImage(path), image);
    EXPECT_ORACLES_ACCEPT(path);
}

const RoundTrip kRoundTrips[] = {
    {"mdb/jet4/indexTestV2000.mdb", jet::JetVersion::Jet3, nullptr},
    {"mdb/jet4/testV2000.mdb", jet::JetVersion::Jet3, nullptr},
    {"mdb/jet4/queryTestV2000.mdb", jet::JetVersion::Jet3, nullptr},
    {"mdb/jet3/testV1997.mdb", jet::JetVersion::Jet4, nullptr},
    {"mdb/jet3/indexTestV1997.mdb", jet::JetVersion::Jet4, nullptr},
    {"mdb/jet3/queryTestV1997.mdb", jet::JetVersion::Jet4, nullptr},
    // Access 97 has no decimal type.
    {"mdb/jet4/fixedNumericTestV2000.mdb", jet::JetVersion::Jet3, "十進型は Access 97 にありません"},
    // Access keeps its forms, reports and pages in its own version's layout.
    {"mdb/jet4/northwind.mdb", jet::JetVersion::Jet3,
     "Access のデータ アクセス ページ '~TMPCLP489931' は Access 97 形式に変換できません。"},
    {"mdb/japanese/ymgw0867_MNBS_MBS.mdb", jet::JetVersion::Jet3, "Access のフォーム 'シフトコード' は Access 97 形式に変換できません。"},
    // Keys in the Japanese sort order are made for Jet 4 files only.
    {"mdb/japanese/kujirahand_nadesiko_test.mdb", jet::JetVersion::Jet3, "並べ替え順が日本語のデータベースはまだ作成できません"},
};

std::string caseName(const ::testing::TestParamInfo<RoundTrip>& info) {
    std::string name;
    for (const char* p = info.param.file; *p; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Files, CompactConversion, ::testing::ValuesIn(kRoundTrips), caseName);

// Text the Access 97 file's code page has no characters for is refused with the table and column
// it stands in, not stored as question marks.
TEST(CompactConversionText, TextOutsideTheTargetCodePageIsRefused) {
    const std::string file = "mdb/jet4/testV2000.mdb";
    QRNL_REQUIRE_TESTDATA(file);
    const std::string path = qrnl::testdata::copyToTemp(file);
    {
        auto db = qrnl::writetest::openWritable(path);
        ASSERT_TRUE(db);
        auto added = jet::sql::executeChange(*db, "INSERT INTO Table1 (A, B) VALUES ('漢字', 'x')");
        ASSERT_TRUE(added.isOk()) << added.error().description;
    }
    const std::string original = fileBytes(path);
    auto done = jet::compactInPlace(path, {.format = jet::JetVersion::Jet3});
    ASSERT_FALSE(done.isOk());
    EXPECT_NE(done.error().description.find("テーブル 'Table1' の行のコピー"), std::string::npos) << done.error().description;
    EXPECT_NE(done.error().description.find("列 'A'"), std::string::npos) << done.error().description;
    EXPECT_TRUE(fileBytes(path) == original);
    EXPECT_FALSE(std::filesystem::exists(jet::compactionFilesFor(path).temporary));
}

}  // namespace
