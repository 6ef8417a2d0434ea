// Converting between Access 97 (Jet 3) and Access 2000 (Jet 4) by compaction: there and back keeps
// every row and the whole design where the older format can hold the data, and what it cannot
// hold is refused by name, leaving the file as it was.
#include <gtest/gtest.h>

#include <filesystem>

#include "compact_support.h"
#include "jet/catalog/database.h"
#include "jet/compact/compaction_in_place.h"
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
};

std::string caseName(const ::testing::TestParamInfo<RoundTrip>& info) {
    std::string name;
    for (const char* p = info.param.file; *p; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Files, CompactConversion, ::testing::ValuesIn(kRoundTrips), caseName);

}  // namespace
