// Damaged files: random byte changes and truncation of real databases must end in a clear
// jet::Error or in readable data, never in a crash, a hang or a change to the file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "jet/catalog/database.h"
#include "testdata_helpers.h"

namespace {

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeAll(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

// Opens the file and reads the catalog, every table definition and every row; every failure
// must come back as an Error with a description.
void readEverything(const std::string& path) {
    auto db = jet::Database::open(path);
    if (!db.isOk()) {
        EXPECT_FALSE(db.error().description.empty());
        return;
    }
    for (const auto* t : (*db)->catalog().tables(true)) {
        auto def = (*db)->tableDef(t->name);
        if (!def.isOk()) {
            EXPECT_FALSE(def.error().description.empty());
            continue;
        }
        auto cursor = (*db)->openCursor(*def);
        while (cursor.next()) {
        }
        if (!cursor.status()) {
            EXPECT_FALSE(cursor.status().error().description.empty());
        }
    }
}

struct DamageCase {
    const char* file;
    unsigned seed;
};

class DamagedFile : public ::testing::TestWithParam<DamageCase> {};

TEST_P(DamagedFile, RandomByteChangesGiveErrorsNotCrashes) {
    const DamageCase& c = GetParam();
    QRNL_REQUIRE_TESTDATA(c.file);
    const std::string original = readAll(qrnl::testdata::path(c.file));
    std::string copy = qrnl::testdata::copyToTemp(c.file);
    std::mt19937 rng(c.seed);
    for (int round = 0; round < 60; ++round) {
        std::string damaged = original;
        // Hit the pages the reader walks first (header, catalog, table definitions) most often.
        size_t span = (round % 2 == 0) ? std::min<size_t>(damaged.size(), 16 * 4096) : damaged.size();
        int changes = 1 + int(rng() % 16);
        for (int k = 0; k < changes; ++k) damaged[rng() % span] = static_cast<char>(rng());
        writeAll(copy, damaged);
        readEverything(copy);
        ASSERT_EQ(readAll(copy), damaged) << "reading changed the file";
    }
    std::filesystem::remove_all(std::filesystem::path(copy).parent_path());
}

TEST_P(DamagedFile, TruncatedFilesGiveErrorsNotCrashes) {
    const DamageCase& c = GetParam();
    QRNL_REQUIRE_TESTDATA(c.file);
    const std::string original = readAll(qrnl::testdata::path(c.file));
    std::string copy = qrnl::testdata::copyToTemp(c.file);
    for (size_t size : {size_t(0), size_t(100), size_t(2048), size_t(4096), size_t(3 * 4096 + 17), original.size() / 2}) {
        writeAll(copy, original.substr(0, std::min(size, original.size())));
        readEverything(copy);
    }
    std::filesystem::remove_all(std::filesystem::path(copy).parent_path());
}

INSTANTIATE_TEST_SUITE_P(RealFiles, DamagedFile,
                         ::testing::Values(DamageCase{"mdb/jet3/test2V1997.mdb", 1},
                                           DamageCase{"mdb/jet4/test2V2000.mdb", 2},
                                           DamageCase{"mdb/jet4/overflowTestV2000.mdb", 3},
                                           DamageCase{"mdb/japanese/kujirahand_nadesiko_test.mdb", 4}),
                         [](const auto& info) { return "seed" + std::to_string(info.param.seed); });

}  // namespace
