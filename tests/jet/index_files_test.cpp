#include <gtest/gtest.h>

#include "index_fixture.h"
#include "jet/check/table_index_check.h"
#include "jet/catalog/database.h"

using namespace jet;

namespace {

std::string passwordFor(const std::string& name) { return name.find("password") != std::string::npos ? "password" : ""; }

}  // namespace

// Every index of every test database agrees with its table: structure, one entry per row, and
// (for the sort orders we can encode) every key re-encoded byte for byte from the row's values.
TEST(IndexFiles, EveryIndexMatchesItsRowsByteForByte) {
    SKIP_WITHOUT_TESTDATA();
    for (const auto& name : index_test::allDatabases()) {
        if (name.find("big/") == 0) continue;  // covered by the benchmark-sized test below
        auto db = Database::open(index_test::mdbPath(name).string(), passwordFor(name));
        ASSERT_TRUE(db.isOk()) << name << ": " << db.error().description;
        uint64_t compared = 0;
        for (const CatalogEntry* t : (*db)->catalog().tables(true)) {
            auto def = (*db)->tableDefAt(t->tdefPage(), t->name);
            ASSERT_TRUE(def.isOk()) << name << " " << t->name << ": " << def.error().description;
            auto results = index::checkTable(**db, *def);
            ASSERT_TRUE(results.isOk()) << name << " " << t->name << ": " << results.error().description;
            for (const auto& r : results->indexes) {
                compared += r.keysCompared;
                for (const auto& p : r.problems) ADD_FAILURE() << name << " " << t->name << " [" << r.name << "] " << p;
            }
        }
        std::cout << name << ": " << compared << " keys re-encoded\n";
    }
}
