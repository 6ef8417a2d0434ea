// `qrnl check` on the file-wide bookkeeping: a page a table uses must never be recorded as free,
// since Access (and we) hand free pages out again.
#include <gtest/gtest.h>

#include "jet/catalog/database.h"
#include "jet/pages/usage_map_writer.h"
#include "qrnl_process.h"
#include "testdata_helpers.h"

namespace {

TEST(CheckCommand, APageInUseThatTheFreeMapCallsFreeIsReported) {
    const std::string rel = "mdb/jet4/northwind.mdb";
    QRNL_REQUIRE_TESTDATA(rel);
    const std::string path = qrnl::testdata::copyToTemp(rel);
    const std::string command = "check " + qrnl_process::quoted(path);
    auto clean = qrnl_process::run(command);
    ASSERT_EQ(clean.status, 0) << clean.out;

    {
        auto db = jet::Database::open(path, "", jet::OpenMode::ReadWrite);
        ASSERT_TRUE(db.isOk()) << db.error().description;
        auto table = (*db)->tableDef("Categories");
        ASSERT_TRUE(table.isOk());
        jet::Pager& pager = (*db)->pager();
        jet::UsageMapWriter freePages(pager, *(*db)->format().descriptor, (1u << 8) | 0, /*outOfRangeSet=*/true,
                                      [&] { return *pager.appendPage(); });
        freePages.set(table->tdefPage);
        ASSERT_TRUE(pager.writeDirty());
    }
    auto damaged = qrnl_process::run(command);
    EXPECT_EQ(damaged.status, 1) << damaged.out;
    EXPECT_NE(damaged.out.find("空きページとして記録されています"), std::string::npos) << damaged.out;
}

}  // namespace
