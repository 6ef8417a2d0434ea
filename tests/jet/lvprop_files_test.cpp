// Properties of real files, as mdb-prop reads them.
#include <gtest/gtest.h>

#include "index_fixture.h"
#include "jet/catalog/lvprop_source.h"
#include "jet/catalog/database.h"

namespace {

struct PropertyCase {
    const char* file;
    const char* object;
    int16_t objectType;
    const char* part;  // "" for the object itself
    const char* property;
    const char* text;
};

const PropertyCase kCases[] = {
    {"jet4/northwind.mdb", "Shippers", jet::object_type::Table, "", "Description", "Shippers' names and phone numbers."},
    {"jet4/northwind.mdb", "Shippers", jet::object_type::Table, "CompanyName", "Required", "yes"},
    {"jet4/northwind.mdb", "Shippers", jet::object_type::Table, "CompanyName", "Caption", "Company Name"},
    {"jet4/northwind.mdb", "Shippers", jet::object_type::Table, "ShipperID", "GUID",
     "{B92C121D-83C3-11D2-978D-00AA0060D5F9}"},
    {"jet4/northwind.mdb", "Products", jet::object_type::Table, "UnitPrice", "ValidationRule", ">=0"},
    {"jet4/northwind.mdb", "Products", jet::object_type::Table, "UnitPrice", "ValidationText",
     "You must enter a positive number."},
    {"jet4/northwind.mdb", "Products", jet::object_type::Table, "UnitPrice", "DefaultValue", "0"},
    {"jet4/northwind.mdb", "Products", jet::object_type::Table, "UnitPrice", "Format", "$#,##0.00;($#,##0.00)"},
    {"jet4/northwind.mdb", "Ten Most Expensive Products", jet::object_type::Query, "TenMostExpensiveProducts",
     "ColumnWidth", "2925"},
    {"jet3/testV1997.mdb", "Table1", jet::object_type::Table, "", "DefaultView", "2"},
    {"jet3/testV1997.mdb", "Table1", jet::object_type::Table, "A", "ColumnWidth", "-1"},
    {"jet3/testV1997.mdb", "Table1", jet::object_type::Table, "B", "UnicodeCompression", "no"},
    {"japanese/satoron_satorun_Northwind_ja.mdb", "運送会社", jet::object_type::Table, "", "Description",
     "運送会社名、電話番号"},
    {"japanese/satoron_satorun_Northwind_ja.mdb", "運送会社", jet::object_type::Table, "運送コード", "Description",
     "新規運送会社には自動的にコードが割り当てられます。"},
    {"japanese/satoron_satorun_Northwind_ja.mdb", "運送会社", jet::object_type::Table, "運送会社", "IMEMode", "1"},
};

TEST(LvPropFiles, AgreeWithTheReferenceReader) {
    SKIP_WITHOUT_TESTDATA();
    for (const auto& c : kCases) {
        SCOPED_TRACE(std::string(c.file) + " / " + c.object + " / " + c.part + " / " + c.property);
        auto db = jet::Database::open(index_test::mdbPath(c.file).string());
        ASSERT_TRUE(db.isOk());
        const jet::CatalogEntry* entry = (*db)->catalog().find(c.object, c.objectType);
        ASSERT_NE(entry, nullptr);
        auto map = jet::readObjectProperties(*entry, (*db)->codec());
        ASSERT_TRUE(map.isOk()) << map.error().description;
        const jet::PropertyBlock* block = *c.part ? map->part(c.part) : map->object();
        ASSERT_NE(block, nullptr);
        const jet::Property* p = block->find(c.property);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(jet::propertyValueText(*p), c.text);
    }
}

TEST(LvPropFiles, EveryObjectOfTheTestDataParses) {
    SKIP_WITHOUT_TESTDATA();
    for (const auto& file : index_test::allDatabases()) {
        if (file.rfind("big/", 0) == 0) continue;
        auto db = jet::Database::open(index_test::mdbPath(file).string(),
                                      file.find("password") != std::string::npos ? "password" : "");
        ASSERT_TRUE(db.isOk()) << file;
        for (const auto& entry : (*db)->catalog().entries()) {
            auto map = jet::readObjectProperties(entry, (*db)->codec());
            EXPECT_TRUE(map.isOk()) << file << " / " << entry.name << ": " << map.error().description;
        }
    }
}

}  // namespace
