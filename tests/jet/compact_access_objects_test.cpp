// What Access keeps beside the tables goes along with a compaction: linked tables with their
// connection, Access's documents with their long values, and the permissions of each. Converting
// to the other format carries the linked tables and refuses Access's documents by name.
#include <gtest/gtest.h>

#include <map>

#include "catalog_image.h"
#include "compact_support.h"
#include "jet/catalog/catalog_columns.h"
#include "jet/compact/compaction_in_place.h"
#include "jet/write/statement.h"
#include "support/oracles.h"
#include "testdata_helpers.h"
#include "write_rows_support.h"

namespace {

using namespace qrnl::compacttest;

struct AddedObject {
    std::string name;
    int16_t type;
    std::string container;
    std::map<std::string, jet::Value> columns;  // beside Id, ParentId, Name and Type
};

// Adds the object's MSysObjects row, and permission entries like those of the file's first table.
void addObject(const std::string& path, int32_t id, const AddedObject& object) {
    auto db = qrnl::writetest::openWritable(path);
    ASSERT_TRUE(db);
    const jet::CatalogEntry* container = db->catalog().find(object.container, jet::object_type::Container);
    ASSERT_TRUE(container);
    const int32_t model = db->catalog().tables().front()->id;
    jet::Status added = jet::runAtomically(*db, [&]() -> jet::Status {
        auto objects = jet::TableWriter::open(*db, "MSysObjects");
        if (!objects.isOk()) return objects.error();
        const jet::TableDef& table = (*objects)->table();
        std::vector<jet::Value> row(table.columns.size());
        auto set = [&](const std::string& column, jet::Value v) { row[size_t(table.findColumn(column))] = std::move(v); };
        set("Id", jet::Value::longInt(id));
        set("ParentId", jet::Value::longInt(container->id));
        set("Name", jet::Value::text(object.name));
        set("Type", jet::Value::integer(object.type));
        for (const auto& [column, value] : object.columns) set(column, value);
        if (auto placed = (*objects)->insertRow(row); !placed.isOk()) return placed.error();

        auto aces = jet::TableWriter::open(*db, "MSysACEs");
        if (!aces.isOk()) return aces.error();
        const int objectId = (*aces)->table().findColumn("ObjectId");
        std::vector<std::vector<jet::Value>> entries;
        for (const auto& [loc, ace] : qrnl::writetest::readRows(*db, "MSysACEs"))
            if (jet::integerField(ace, objectId) == model) entries.push_back(ace);
        for (auto& entry : entries) {
            entry[size_t(objectId)] = jet::Value::longInt(id);
            if (auto placed = (*aces)->insertRow(entry); !placed.isOk()) return placed.error();
        }
        return jet::Status::ok();
    });
    ASSERT_TRUE(added) << added.error().description;
}

const AddedObject kLinkedTable{"LinkedOrders", jet::object_type::LinkedTable, "Tables",
                               {{"Database", jet::Value::text("C:\\data\\orders.mdb")},
                                {"ForeignName", jet::Value::text("Orders")},
                                {"Connect", jet::Value::text(";")},
                                {"Flags", jet::Value::longInt(0x00100000)}}};
const AddedObject kOdbcTable{"OdbcCustomers", jet::object_type::LinkedOdbcTable, "Tables",
                             {{"Connect", jet::Value::text("ODBC;DSN=sales;DATABASE=crm;")},
                              {"ForeignName", jet::Value::text("dbo.Customers")},
                              {"Flags", jet::Value::longInt(0x20000000)}}};
const AddedObject kForm{"OrderEntry", -32768, "Forms",
                        {{"Lv", jet::Value::binary({0x01, 0x02, 0x00, 0xFF})},
                         {"LvExtra", jet::Value::binary({0xAA, 0xBB})},
                         {"LvModule", jet::Value::binary(jet::Bytes(5000, 0x5A))}}};

void addAll(const std::string& path) {
    addObject(path, int32_t(0x80000100u), kLinkedTable);
    addObject(path, int32_t(0x80000101u), kOdbcTable);
    addObject(path, int32_t(0x80000102u), kForm);
}

class CompactAccessObjects : public ::testing::TestWithParam<const char*> {};

TEST_P(CompactAccessObjects, GoAlongWithTheirPermissions) {
    QRNL_REQUIRE_TESTDATA(GetParam());
    const std::string path = qrnl::testdata::copyToTemp(GetParam());
    addAll(path);
    const std::string catalog = catalogImage(path);
    ASSERT_NE(catalog.find("LvModule=0x5A5A"), std::string::npos);
    const std::string image = databaseImage(path);

    auto done = jet::compactInPlace(path, {});
    ASSERT_TRUE(done.isOk()) << done.error().description;
    EXPECT_EQ(firstDifference(catalogImage(path), catalog), "");
    EXPECT_EQ(databaseImage(path), image);
    const std::string check = qrnl::writetest::runQrnlCheck(path);
    EXPECT_TRUE(check == "OK" || check == "skipped") << check;
    EXPECT_ORACLES_ACCEPT(path);
}

INSTANTIATE_TEST_SUITE_P(Files, CompactAccessObjects,
                         ::testing::Values("mdb/jet4/testV2000.mdb", "mdb/jet3/testV1997.mdb"),
                         [](const auto& info) { return std::string(info.index == 0 ? "Jet4" : "Jet3"); });

TEST(CompactAccessObjectsConversion, LinkedTablesGoThereAndBack) {
    const std::string file = "mdb/jet4/testV2000.mdb";
    QRNL_REQUIRE_TESTDATA(file);
    const std::string path = qrnl::testdata::copyToTemp(file);
    addObject(path, int32_t(0x80000100u), kLinkedTable);
    addObject(path, int32_t(0x80000101u), kOdbcTable);
    for (jet::JetVersion format : {jet::JetVersion::Jet3, jet::JetVersion::Jet4}) {
        auto done = jet::compactInPlace(path, {.format = format});
        ASSERT_TRUE(done.isOk()) << done.error().description;
        auto db = jet::Database::open(path);
        ASSERT_TRUE(db.isOk());
        const jet::CatalogEntry* linked = (*db)->catalog().find("LinkedOrders", jet::object_type::LinkedTable);
        ASSERT_TRUE(linked);
        EXPECT_EQ(linked->database, "C:\\data\\orders.mdb");
        EXPECT_EQ(linked->foreignName, "Orders");
        EXPECT_EQ(linked->connect, ";");
        const jet::CatalogEntry* odbc = (*db)->catalog().find("OdbcCustomers", jet::object_type::LinkedOdbcTable);
        ASSERT_TRUE(odbc);
        EXPECT_EQ(odbc->connect, "ODBC;DSN=sales;DATABASE=crm;");
        EXPECT_EQ(odbc->foreignName, "dbo.Customers");
        EXPECT_ORACLES_ACCEPT(path);
    }
}

// Access keeps a document in the layout of the Access that wrote it.
TEST(CompactAccessObjectsConversion, AFormIsRefusedByNameLeavingTheFile) {
    const std::string file = "mdb/jet3/testV1997.mdb";
    QRNL_REQUIRE_TESTDATA(file);
    const std::string path = qrnl::testdata::copyToTemp(file);
    addObject(path, int32_t(0x80000102u), kForm);
    const std::string original = fileBytes(path);
    auto done = jet::compactInPlace(path, {.format = jet::JetVersion::Jet4});
    ASSERT_FALSE(done.isOk());
    EXPECT_EQ(done.error().description,
              "Access のフォーム 'OrderEntry' は Access 2000 形式に変換できません。Access で変換してください。");
    EXPECT_TRUE(fileBytes(path) == original);
    EXPECT_FALSE(std::filesystem::exists(jet::compactionFilesFor(path).backup));
}

}  // namespace
