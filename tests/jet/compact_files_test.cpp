// Compacting every shared test file: what the command line shows of it (schema, every table's
// rows) is the same before and after, and so is everything Access keeps beside it (the catalog
// with its forms, reports, macros and modules, the permissions, Access's own system tables); our
// checker and both independent readers accept the result. Files holding what a copy cannot carry
// yet are refused and left exactly as they were.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "catalog_image.h"
#include "compact_support.h"
#include "jet/compact/compaction_in_place.h"
#include "support/oracles.h"
#include "testdata_helpers.h"
#include "write_rows_support.h"

namespace {

using namespace qrnl::compacttest;

const std::map<std::string, std::string> kPasswords = {{"password2000.mdb", "password"}};

// The files refused, and the words their refusal must carry.
const std::map<std::string, std::string> kRefusals = {
    // Access wrote keys for this text that our Latin sort keys cannot make yet.
    {"testUnicodeCompV2003.mdb", "インデックス 'Unicode': インデックス キーを作成できません"},
};

class CompactEveryFile : public ::testing::TestWithParam<std::string> {};

TEST_P(CompactEveryFile, KeepsWhatTheFileShowsOrRefusesLeavingItAlone) {
    QRNL_REQUIRE_TESTDATA(GetParam());
    const std::string path = qrnl::testdata::copyToTemp(GetParam());
    const std::string name = std::filesystem::path(path).filename().string();
    const std::string password = kPasswords.count(name) ? kPasswords.at(name) : "";
    const auto files = jet::compactionFilesFor(path);
    const std::string before = databaseImage(path, password);
    const std::string catalogBefore = catalogImage(path, password);
    const std::string original = fileBytes(path);

    auto done = jet::compactInPlace(path, {.password = password});
    EXPECT_FALSE(std::filesystem::exists(files.temporary));
    if (kRefusals.count(name)) {
        ASSERT_FALSE(done.isOk());
        EXPECT_NE(done.error().description.find(kRefusals.at(name)), std::string::npos) << done.error().description;
        EXPECT_TRUE(fileBytes(path) == original);
        EXPECT_FALSE(std::filesystem::exists(files.backup));
        return;
    }
    ASSERT_TRUE(done.isOk()) << done.error().description;
    EXPECT_TRUE(fileBytes(files.backup) == original);
    EXPECT_EQ(databaseImage(path, password), before);
    EXPECT_EQ(firstDifference(catalogImage(path, password), catalogBefore), "");
    const std::string check = qrnl::writetest::runQrnlCheck(path, password);
    EXPECT_TRUE(check == "OK" || check == "skipped") << check;
    auto jk = qrnl::oracles::jackcessVerify(path, password);
    if (!jk.skipped) EXPECT_TRUE(jk.ok) << jk.report;
    auto mdb = qrnl::oracles::mdbtoolsRead(path);
    if (!mdb.skipped) EXPECT_TRUE(mdb.ok) << mdb.report;
}

INSTANTIATE_TEST_SUITE_P(TestData, CompactEveryFile, ::testing::ValuesIn(qrnl::testdata::mdbFilesOrPlaceholder()),
                         qrnl::testdata::fileParamName);

}  // namespace
