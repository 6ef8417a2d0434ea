// Connections to one file in one process share its database: what one changes in the structure,
// the schema rowsets of the other show at once, not what they had read before.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ado_field_value.h"
#include "jet/ado/connection.h"
#include "jet/ado/connection_string.h"
#include "jet/ado/recordset.h"
#include "jet/ado/value_text.h"
#include "testdata_helpers.h"

namespace {

using namespace jet::ado;

const char* const kNorthwind = "mdb/jet4/northwind.mdb";

std::vector<std::string> rowsetColumn(Connection& c, Schema schema, const std::vector<std::string>& restrictions,
                                      const char* column) {
    std::vector<std::string> out;
    auto rs = c.OpenSchema(schema, restrictions);
    EXPECT_TRUE(rs.isOk());
    if (!rs.isOk()) return out;
    while (!(*rs)->IsEOF()) {
        out.push_back(valueText(adotest::fieldValue(**rs, column)));
        EXPECT_TRUE((*rs)->MoveNext());
    }
    return out;
}

TEST(AdoCatalogRefresh, AnotherConnectionsDefinitionChangesShowInTheSchemaRowsets) {
    QRNL_REQUIRE_TESTDATA(kNorthwind);
    const std::string path = qrnl::testdata::copyToTemp(kNorthwind);
    const std::string text = buildConnectionString({Provider::Jet40, path, ""});
    Connection reader;
    Connection writer;
    ASSERT_TRUE(reader.Open(text));
    ASSERT_TRUE(writer.Open(text));
    auto constraints = [&] { return rowsetColumn(reader, Schema::TableConstraints, {"", "", "", "", "", "Shippers"}, "CONSTRAINT_NAME"); };
    EXPECT_EQ(constraints(), std::vector<std::string>({"PrimaryKey"}));
    ASSERT_TRUE(writer.Execute("ALTER TABLE Shippers ADD COLUMN Fax varchar(24)", nullptr));
    ASSERT_TRUE(writer.Execute("ALTER TABLE Shippers ADD CONSTRAINT UQ_Fax UNIQUE (Fax)", nullptr));
    EXPECT_EQ(constraints(), std::vector<std::string>({"PrimaryKey", "UQ_Fax"}));
    auto columns = rowsetColumn(reader, Schema::Columns, {"", "", "Shippers"}, "COLUMN_NAME");
    EXPECT_NE(std::find(columns.begin(), columns.end(), "Fax"), columns.end());
    ASSERT_TRUE(writer.Execute("ALTER TABLE Shippers DROP CONSTRAINT UQ_Fax", nullptr));
    EXPECT_EQ(constraints(), std::vector<std::string>({"PrimaryKey"}));
}

}  // namespace
