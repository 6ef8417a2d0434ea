// Table definitions come from a cache, which must never hand out a stale one: counters that every
// insert changes are read afresh, and any other change to the definition's pages (made here, or
// put back by a rollback) is decoded again.
#include <gtest/gtest.h>

#include <algorithm>

#include "jet/sql/dml_execute.h"
#include "jet/catalog/database.h"
#include "testdata_helpers.h"

namespace {

TEST(TableDefCache, NeverServesAStaleDefinition) {
    const std::string rel = "mdb/jet4/northwind.mdb";
    QRNL_REQUIRE_TESTDATA(rel);
    const std::string path = qrnl::testdata::copyToTemp(rel);
    auto db = jet::Database::open(path, "", jet::OpenMode::ReadWrite);
    ASSERT_TRUE(db.isOk()) << db.error().description;
    auto before = (*db)->tableDef("Categories");
    ASSERT_TRUE(before.isOk()) << before.error().description;

    auto inserted = jet::sql::executeRowStatement(**db, "INSERT INTO Categories (CategoryName) VALUES ('Tea')");
    ASSERT_TRUE(inserted.isOk()) << inserted.error().description;
    auto after = (*db)->tableDef("Categories");
    ASSERT_TRUE(after.isOk());
    EXPECT_EQ(after->rowCount, before->rowCount + 1);
    EXPECT_EQ(after->nextAutoNumber, before->nextAutoNumber + 1);

    // A column renamed on the page (UCS-2 'C' of "CategoryName" becomes 'K') shows at once...
    jet::Pager& pager = (*db)->pager();
    const uint32_t page = after->tdefPage;
    uint8_t* bytes = *pager.beginChange(page);
    const std::string name = "CategoryName";
    std::vector<uint8_t> ucs2;
    for (char c : name) ucs2.insert(ucs2.end(), {uint8_t(c), 0});
    uint8_t* at = std::search(bytes, bytes + pager.pageSize(), ucs2.begin(), ucs2.end());
    ASSERT_NE(at, bytes + pager.pageSize());
    *at = 'K';
    auto renamed = (*db)->tableDef("Categories");
    ASSERT_TRUE(renamed.isOk());
    EXPECT_EQ(renamed->findColumn("KategoryName"), after->findColumn("CategoryName"));
    // ...and so does the original once the change is put back.
    pager.discardChanges();
    auto restored = (*db)->tableDef("Categories");
    ASSERT_TRUE(restored.isOk());
    EXPECT_GE(restored->findColumn("CategoryName"), 0);
    EXPECT_LT(restored->findColumn("KategoryName"), 0);
}

}  // namespace
