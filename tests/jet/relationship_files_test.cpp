// Relationships of real files.
#include <gtest/gtest.h>

#include "index_fixture.h"
#include "jet/catalog/relationship_source.h"
#include "jet/catalog/database.h"

namespace {

std::vector<jet::Relationship> relationshipsOf(const std::string& file) {
    auto db = jet::Database::open(index_test::mdbPath(file).string());
    EXPECT_TRUE(db.isOk()) << file;
    if (!db.isOk()) return {};
    auto rels = jet::readRelationships((*db)->context(), (*db)->catalog());
    EXPECT_TRUE(rels.isOk()) << file << ": " << (rels.isOk() ? "" : rels.error().description);
    return rels.isOk() ? *rels : std::vector<jet::Relationship>{};
}

const jet::Relationship* named(const std::vector<jet::Relationship>& rels, const std::string& name) {
    for (const auto& r : rels)
        if (r.name == name) return &r;
    return nullptr;
}

TEST(RelationshipFiles, NorthwindForeignKeys) {
    SKIP_WITHOUT_TESTDATA();
    auto rels = relationshipsOf("jet4/northwind.mdb");
    EXPECT_EQ(rels.size(), 9u);
    struct Case { const char* name; const char* sql; };
    const Case cases[] = {
        {"CustomersOrders",
         "ALTER TABLE [Orders] ADD CONSTRAINT [CustomersOrders] FOREIGN KEY ([CustomerID]) REFERENCES [Customers] "
         "([CustomerID]) ON UPDATE CASCADE"},
        {"OrdersOrder Details",
         "ALTER TABLE [Order Details] ADD CONSTRAINT [OrdersOrder Details] FOREIGN KEY ([OrderID]) REFERENCES "
         "[Orders] ([OrderID]) ON DELETE CASCADE"},
        {"ShippersOrders",
         "ALTER TABLE [Orders] ADD CONSTRAINT [ShippersOrders] FOREIGN KEY ([ShipVia]) REFERENCES [Shippers] "
         "([ShipperID])"},
    };
    for (const auto& c : cases) {
        const jet::Relationship* r = named(rels, c.name);
        ASSERT_NE(r, nullptr) << c.name;
        EXPECT_TRUE(r->enforced()) << c.name;
        EXPECT_EQ(jet::foreignKeySql(*r), c.sql);
    }
}

TEST(RelationshipFiles, Jet3FileReadsTheSame) {
    SKIP_WITHOUT_TESTDATA();
    auto rels = relationshipsOf("jet3/indexTestV1997.mdb");
    ASSERT_EQ(rels.size(), 2u);
    const jet::Relationship* r = named(rels, "Table2Table1");
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->foreignTable, "Table1");
    EXPECT_EQ(r->foreignColumns, std::vector<std::string>{"otherfk1"});
    EXPECT_EQ(r->primaryTable, "Table2");
    EXPECT_STREQ(r->deleteRule(), "CASCADE");
    EXPECT_STREQ(r->updateRule(), "NO ACTION");
}

}  // namespace
