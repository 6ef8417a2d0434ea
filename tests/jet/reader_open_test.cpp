// Opening real files: format facts from the header, the database password, Japanese text, table
// definitions with their indexes, and the promise that reading never changes a byte.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "jet/catalog/database.h"
#include "testdata_helpers.h"

namespace {

std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct FormatCase {
    const char* file;
    jet::JetVersion version;
    uint32_t pageSize;
    uint16_t sortOrder;
    uint16_t codePage;
};

class HeaderFacts : public ::testing::TestWithParam<FormatCase> {};

TEST_P(HeaderFacts, ReadFromTheDefinitionPage) {
    const FormatCase& c = GetParam();
    QRNL_REQUIRE_TESTDATA(c.file);
    auto db = jet::Database::open(qrnl::testdata::path(c.file));
    ASSERT_TRUE(db.isOk()) << db.error().description;
    const auto& f = (*db)->format();
    EXPECT_EQ(f.version, c.version);
    EXPECT_EQ(f.pageSize, c.pageSize);
    EXPECT_EQ(f.sortOrder, c.sortOrder);
    EXPECT_EQ(f.codePage, c.codePage);
    EXPECT_EQ((*db)->pager().pageCount() * uint64_t(f.pageSize), std::filesystem::file_size(qrnl::testdata::path(c.file)));
    if (c.version == jet::JetVersion::Jet4) {
        ASSERT_TRUE(f.creationDate.has_value());
        EXPECT_GT(*f.creationDate, 36526.0);  // after 2000-01-01
    }
}

INSTANTIATE_TEST_SUITE_P(
    RealFiles, HeaderFacts,
    ::testing::Values(FormatCase{"mdb/jet3/testV1997.mdb", jet::JetVersion::Jet3, 2048, 1033, 1252},
                      FormatCase{"mdb/jet4/northwind.mdb", jet::JetVersion::Jet4, 4096, 1033, 1252},
                      FormatCase{"mdb/japanese/satoron_satorun_Northwind_ja.mdb", jet::JetVersion::Jet4, 4096,
                                 1041, 932}));

struct PasswordCase {
    const char* password;
    bool opens;
};

class DatabasePassword : public ::testing::TestWithParam<PasswordCase> {};

TEST_P(DatabasePassword, OnlyTheRightOneOpens) {
    const char* file = "mdb/jet4/password2000.mdb";
    QRNL_REQUIRE_TESTDATA(file);
    auto db = jet::Database::open(qrnl::testdata::path(file), GetParam().password);
    EXPECT_EQ(db.isOk(), GetParam().opens);
    if (db.isOk()) {
        EXPECT_TRUE((*db)->format().hasPassword);
        EXPECT_TRUE((*db)->tableDef("Table1").isOk());
    } else {
        EXPECT_EQ(db.error().number, jet::err::BadPassword);
        EXPECT_EQ(db.error().description, "パスワードが正しくありません。");
    }
}

INSTANTIATE_TEST_SUITE_P(RealFiles, DatabasePassword,
                         ::testing::Values(PasswordCase{"password", true}, PasswordCase{"", false},
                                           PasswordCase{"Password", false}, PasswordCase{"passwor", false},
                                           PasswordCase{"password1", false}));

// As the provider does: a password given for a database that has none is ignored.
TEST(DatabasePassword, FileWithoutPasswordIgnoresOne) {
    for (const char* file : {"mdb/jet4/northwind.mdb", "mdb/jet3/test2V1997.mdb"}) {
        QRNL_REQUIRE_TESTDATA(file);
        auto db = jet::Database::open(qrnl::testdata::path(file), "secret");
        ASSERT_TRUE(db.isOk()) << file << ": " << db.error().description;
        EXPECT_FALSE((*db)->format().hasPassword);
        EXPECT_FALSE((*db)->catalog().tables(false).empty()) << file;
    }
}

TEST(ReadOnly, ReadingEveryTableChangesNoByte) {
    for (const std::string& rel : {std::string("mdb/jet3/test2V1997.mdb"), std::string("mdb/jet4/northwind.mdb")}) {
        QRNL_REQUIRE_TESTDATA(rel);
        std::string copy = qrnl::testdata::copyToTemp(rel);
        std::string before = fileBytes(copy);
        {
            auto db = jet::Database::open(copy);
            ASSERT_TRUE(db.isOk()) << db.error().description;
            for (const auto* t : (*db)->catalog().tables(true)) {
                auto def = (*db)->tableDef(t->name);
                ASSERT_TRUE(def.isOk()) << def.error().description;
                auto cursor = (*db)->openCursor(*def);
                while (cursor.next()) {
                }
                EXPECT_TRUE(cursor.status()) << t->name;
            }
        }
        EXPECT_TRUE(fileBytes(copy) == before) << rel << " changed while being read";
        std::filesystem::remove_all(std::filesystem::path(copy).parent_path());
    }
}

TEST(JapaneseFiles, NamesAndTextReadAsJapanese) {
    const char* file = "mdb/japanese/satoron_satorun_Northwind_ja.mdb";
    QRNL_REQUIRE_TESTDATA(file);
    auto db = jet::Database::open(qrnl::testdata::path(file));
    ASSERT_TRUE(db.isOk()) << db.error().description;
    ASSERT_NE((*db)->catalog().find("得意先"), nullptr);
    auto def = (*db)->tableDef("都道府県");
    ASSERT_TRUE(def.isOk()) << def.error().description;
    bool foundTokyo = false;
    auto cursor = (*db)->openCursor(*def);
    while (cursor.next())
        for (const auto& v : cursor.values())
            foundTokyo = foundTokyo || (v.kind() == jet::ValueKind::Text && v.asText() == "東京都");
    EXPECT_TRUE(cursor.status());
    EXPECT_TRUE(foundTokyo);
    EXPECT_EQ(def->rowCount, 47u);
}

TEST(TableDefinition, IndexesOfNorthwindOrderDetails) {
    const char* file = "mdb/jet4/northwind.mdb";
    QRNL_REQUIRE_TESTDATA(file);
    auto db = jet::Database::open(qrnl::testdata::path(file));
    ASSERT_TRUE(db.isOk()) << db.error().description;
    auto def = (*db)->tableDef("order details");  // names match case-insensitively
    ASSERT_TRUE(def.isOk()) << def.error().description;
    EXPECT_EQ(def->name, "Order Details");
    ASSERT_EQ(def->columns.size(), 5u);
    EXPECT_EQ(def->columns[2].name, "UnitPrice");
    EXPECT_EQ(def->columns[2].type, jet::ColumnType::Currency);

    const jet::LogicalIndex* pk = def->primaryKey();
    ASSERT_NE(pk, nullptr);
    EXPECT_EQ(pk->name, "PrimaryKey");
    ASSERT_EQ(pk->columns.size(), 2u);
    EXPECT_EQ(pk->columns[0].columnIndex, def->findColumn("OrderID"));
    EXPECT_EQ(pk->columns[1].columnIndex, def->findColumn("ProductID"));
    EXPECT_TRUE(pk->isUnique());
    EXPECT_TRUE(pk->isRequired());
    EXPECT_NE(pk->firstIndexPage, 0u);

    int foreignKeys = 0;
    for (const auto& ix : def->logicalIndexes) {
        if (!ix.isForeignKey()) continue;
        ++foreignKeys;
        ASSERT_TRUE(ix.foreignKey.has_value());
        EXPECT_NE(ix.foreignKey->relatedTablePage, 0u);
    }
    EXPECT_EQ(foreignKeys, 2);
    auto orders = (*db)->tableDef("Orders");
    ASSERT_TRUE(orders.isOk());
    const jet::LogicalIndex* toOrders = nullptr;
    for (const auto& ix : def->logicalIndexes)
        if (ix.name == "OrdersOrder Details") toOrders = &ix;
    ASSERT_NE(toOrders, nullptr);
    EXPECT_EQ(toOrders->foreignKey->relatedTablePage, orders->tdefPage);
    EXPECT_TRUE(toOrders->foreignKey->cascadeDeletes);
}

TEST(TableDefinition, UnknownTableIsAClearError) {
    const char* file = "mdb/jet4/northwind.mdb";
    QRNL_REQUIRE_TESTDATA(file);
    auto db = jet::Database::open(qrnl::testdata::path(file));
    ASSERT_TRUE(db.isOk());
    auto def = (*db)->tableDef("NoSuchTable");
    ASSERT_FALSE(def.isOk());
    EXPECT_EQ(def.error().number, jet::err::NoSuchTable);
}

TEST(RowAccess, ReadRowByLocationMatchesTheScan) {
    const char* file = "mdb/jet4/northwind.mdb";
    QRNL_REQUIRE_TESTDATA(file);
    auto db = jet::Database::open(qrnl::testdata::path(file));
    ASSERT_TRUE(db.isOk());
    auto def = (*db)->tableDef("Customers");
    ASSERT_TRUE(def.isOk());
    auto cursor = (*db)->openCursor(*def);
    int checked = 0;
    while (cursor.next() && checked < 20) {
        auto row = (*db)->readRow(*def, cursor.location());
        ASSERT_TRUE(row.isOk()) << row.error().description;
        EXPECT_EQ(*row, cursor.values());
        ++checked;
    }
    EXPECT_EQ(checked, 20);
}

TEST(RowAccess, MovedRowsAreReachableByTheirLocation) {
    // Northwind's catalog has rows that Jet moved to other pages, leaving pointers behind.
    const char* file = "mdb/jet4/northwind.mdb";
    QRNL_REQUIRE_TESTDATA(file);
    auto db = jet::Database::open(qrnl::testdata::path(file));
    ASSERT_TRUE(db.isOk());
    auto def = (*db)->tableDefAt(jet::Database::kCatalogTdefPage, "MSysObjects");
    ASSERT_TRUE(def.isOk());
    auto cursor = (*db)->openCursor(*def);
    uint32_t rows = 0;
    while (cursor.next()) {
        auto row = (*db)->readRow(*def, cursor.location());
        ASSERT_TRUE(row.isOk()) << row.error().description;
        EXPECT_EQ(*row, cursor.values());
        ++rows;
    }
    EXPECT_TRUE(cursor.status());
    EXPECT_EQ(rows, def->rowCount);
}

TEST(OpenErrors, MissingAndForeignFilesAreRefusedClearly) {
    auto missing = jet::Database::open("/nonexistent/dir/none.mdb");
    ASSERT_FALSE(missing.isOk());
    EXPECT_NE(missing.error().description.find("見つかりません"), std::string::npos);

    auto dir = std::filesystem::temp_directory_path() / "qrnl-reader-open-test";
    std::filesystem::create_directories(dir);
    auto text = dir / "not-a-database.mdb";
    std::ofstream(text) << std::string(8192, 'x');
    auto foreign = jet::Database::open(text.string());
    ASSERT_FALSE(foreign.isOk());
    EXPECT_EQ(foreign.error().number, jet::err::NotDatabase);
    auto empty = dir / "empty.mdb";
    std::ofstream(empty).close();
    EXPECT_FALSE(jet::Database::open(empty.string()).isOk());
    std::filesystem::remove_all(dir);
}

}  // namespace

namespace {

TEST(RowAccess, DeferredLongValuesLoadOnDemandLikeEagerOnes) {
    const char* file = "mdb/jet4/northwind.mdb";
    QRNL_REQUIRE_TESTDATA(file);
    auto db = jet::Database::open(qrnl::testdata::path(file));
    ASSERT_TRUE(db.isOk());
    for (const char* table : {"Employees", "Categories"}) {
        auto def = (*db)->tableDef(table);
        ASSERT_TRUE(def.isOk());
        auto eager = (*db)->openCursor(*def);
        auto lazy = (*db)->openCursor(*def);
        lazy.setDeferLongValues(true);
        int longValues = 0;
        while (eager.next()) {
            ASSERT_TRUE(lazy.next());
            for (size_t i = 0; i < def->columns.size(); ++i) {
                if (!lazy.isLongValueDeferred(i)) {
                    EXPECT_EQ(lazy.values()[i], eager.values()[i]);
                    continue;
                }
                EXPECT_TRUE(lazy.values()[i].isNull());
                auto v = lazy.longValue(i);
                ASSERT_TRUE(v.isOk()) << v.error().description;
                EXPECT_EQ(*v, eager.values()[i]);
                ++longValues;
            }
        }
        EXPECT_FALSE(lazy.next());
        EXPECT_GT(longValues, 0) << table;
    }
}

}  // namespace
