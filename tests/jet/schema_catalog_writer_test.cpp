// MSysObjects and MSysACEs rows for new objects: ids, owner and permissions as Access gives them,
// names refused as Jet refuses them, and removal that leaves no trace.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "jet/catalog/database.h"
#include "jet/schema/catalog_writer.h"
#include "jet/schema/definition_statement.h"
#include "support/oracles.h"
#include "write_rows_support.h"

namespace {

using qrnl::writetest::openWritable;

std::string bytesOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The permission entries of one object, as (SID, ACM) text.
std::vector<std::string> acesOf(jet::Database& db, int32_t id) {
    std::vector<std::string> out;
    auto def = db.tableDef("MSysACEs");
    if (!def.isOk()) return out;
    auto cursor = db.openCursor(*def);
    while (cursor.next()) {
        const auto& row = cursor.values();
        if (row[0].asLong() != id) continue;
        std::string sid;
        for (uint8_t b : row[1].asBinary()) sid += std::to_string(b) + ".";
        out.push_back(sid + ":" + std::to_string(row[2].asLong()));
    }
    std::sort(out.begin(), out.end());
    return out;
}

struct Case {
    const char* file;
    const char* modelQuery;  // a query Access made in the file, or "" when the file has none
};

class CatalogWriterFiles : public ::testing::TestWithParam<Case> {};

TEST_P(CatalogWriterFiles, QueryObjectTakesTheNextIdAndTheOwnershipOfItsKindThenGoesWithoutTrace) {
    QRNL_REQUIRE_TESTDATA(GetParam().file);
    std::string path = qrnl::testdata::copyToTemp(GetParam().file);
    auto db = openWritable(path);
    ASSERT_TRUE(db);
    int32_t highest = INT32_MIN;
    for (const auto& e : db->catalog().entries())
        if (e.id < 0) highest = std::max(highest, e.id);

    int32_t id = 0;
    ASSERT_TRUE(jet::runDefinition(*db, [&]() -> jet::Status {
        auto added = jet::CatalogWriter(*db).add({.name = "New Query 1", .type = jet::object_type::Query});
        if (!added.isOk()) return added.error();
        id = *added;
        return jet::Status::ok();
    }));
    EXPECT_EQ(id, highest == INT32_MIN ? INT32_MIN : highest + 1);
    const jet::CatalogEntry* entry = db->catalog().find("New Query 1");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->id, id);
    EXPECT_EQ(entry->type, jet::object_type::Query);
    EXPECT_EQ(entry->parentId, db->catalog().find("Tables", jet::object_type::Container)->id);
    if (*GetParam().modelQuery)
        EXPECT_EQ(acesOf(*db, id), acesOf(*db, db->catalog().find(GetParam().modelQuery)->id));

    ASSERT_TRUE(jet::runDefinition(*db, [&] { return jet::CatalogWriter(*db).remove(id); }));
    EXPECT_EQ(db->catalog().find("New Query 1"), nullptr);
    EXPECT_TRUE(acesOf(*db, id).empty());
    EXPECT_EQ(qrnl::writetest::checkProblems(*db), "");
    db.reset();
    EXPECT_ORACLES_ACCEPT(path);
    std::filesystem::remove_all(std::filesystem::path(path).parent_path());
}

INSTANTIATE_TEST_SUITE_P(Files, CatalogWriterFiles,
                         ::testing::Values(Case{"mdb/jet4/northwind.mdb", "Invoices"},
                                           Case{"mdb/jet3/queryTestV1997.mdb", "SelectQuery"},
                                           Case{"mdb/jet4/adox_jet4.mdb", ""}));

TEST(CatalogWriter, RefusesTakenAndMalformedNamesLeavingTheFileAsItWas) {
    QRNL_REQUIRE_TESTDATA("mdb/jet4/northwind.mdb");
    std::string path = qrnl::testdata::copyToTemp("mdb/jet4/northwind.mdb");
    std::string before = bytesOf(path);
    auto db = openWritable(path);
    ASSERT_TRUE(db);
    struct Refusal {
        std::string name;
        int16_t type;
        std::string message;
    };
    const Refusal refusals[] = {
        {"customers", jet::object_type::Table, "テーブル 'customers' は既に存在します。"},
        {"Invoices", jet::object_type::Query, "オブジェクト 'Invoices' は既に存在します。"},
        {"a.b", jet::object_type::Query, "'a.b' は正しい名前ではありません。名前には . ! ` [ ] と制御文字は使えません。"},
        {" lead", jet::object_type::Query, "' lead' は正しい名前ではありません。名前の先頭に空白は使えません。"},
        {std::string(65, 'x'), jet::object_type::Query,
         "'" + std::string(65, 'x') + "' は正しい名前ではありません。名前は 64 文字までです。"},
    };
    for (const auto& r : refusals) {
        jet::Status s = jet::runDefinition(*db, [&] {
            return jet::CatalogWriter(*db).add({.name = r.name, .type = r.type}).status();
        });
        ASSERT_FALSE(s) << r.name;
        EXPECT_EQ(s.error().description, r.message);
    }
    db.reset();
    EXPECT_TRUE(bytesOf(path) == before) << "the file changed";
    std::filesystem::remove_all(std::filesystem::path(path).parent_path());
}

}  // namespace
