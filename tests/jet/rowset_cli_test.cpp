// `qrnl rowset FILE NAME [RESTRICTION...]`: any schema rowset as CSV, by name or number, with
// restrictions by position, and clear failures.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "qrnl_process.h"
#include "testdata_helpers.h"

namespace {

using qrnl_process::quoted;

class RowsetCommand : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(qrnl_process::binary()))
            GTEST_SKIP() << "qrnl is not built at " << qrnl_process::binary();
        QRNL_REQUIRE_TESTDATA("mdb/jet4/northwind.mdb");
        northwind_ = quoted(qrnl::testdata::path("mdb/jet4/northwind.mdb"));
    }
    static std::string firstLine(const std::string& text) { return text.substr(0, text.find('\n')); }
    std::string northwind_;
};

TEST_F(RowsetCommand, PrintsARowsetWithRestrictions) {
    auto r = qrnl_process::run("rowset " + northwind_ + " columns '' '' Shippers");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(firstLine(r.out),
              "TABLE_CATALOG,TABLE_SCHEMA,TABLE_NAME,COLUMN_NAME,COLUMN_GUID,COLUMN_PROPID,ORDINAL_POSITION,"
              "COLUMN_HASDEFAULT,COLUMN_DEFAULT,COLUMN_FLAGS,IS_NULLABLE,DATA_TYPE,TYPE_GUID,CHARACTER_MAXIMUM_LENGTH,"
              "CHARACTER_OCTET_LENGTH,NUMERIC_PRECISION,NUMERIC_SCALE,DATETIME_PRECISION,CHARACTER_SET_CATALOG,"
              "CHARACTER_SET_SCHEMA,CHARACTER_SET_NAME,COLLATION_CATALOG,COLLATION_SCHEMA,COLLATION_NAME,DOMAIN_CATALOG,"
              "DOMAIN_SCHEMA,DOMAIN_NAME,DESCRIPTION");
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 4) << r.out;
    EXPECT_NE(r.out.find(",,\"Shippers\",\"CompanyName\",,,2,"), std::string::npos) << r.out;
    // The rowset's number names it as well as its name does.
    EXPECT_EQ(qrnl_process::run("rowset " + northwind_ + " 4 '' '' Shippers").out, r.out);
}

TEST_F(RowsetCommand, ColumnsListTheColumnsOfViews) {
    auto r = qrnl_process::run("rowset " + northwind_ + " columns '' '' 'Current Product List'");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 3) << r.out;
    // A column read straight from a table keeps that column's type and size.
    EXPECT_NE(r.out.find(",,\"Current Product List\",\"ProductID\",,,1,0,,"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(",,\"Current Product List\",\"ProductName\",,,2,0,,"), std::string::npos) << r.out;
    auto computed = qrnl_process::run("rowset " + northwind_ + " columns '' '' 'Order Subtotals'");
    EXPECT_NE(computed.out.find("\"Subtotal\",,,2,0,,"), std::string::npos) << computed.out;
}

TEST_F(RowsetCommand, FailuresAreClear) {
    auto unknown = qrnl_process::run("rowset " + northwind_ + " nonsense");
    EXPECT_EQ(unknown.status, 2);
    EXPECT_EQ(unknown.out, "qrnl: unknown rowset nonsense\n");
    auto usage = qrnl_process::run("rowset " + northwind_);
    EXPECT_EQ(usage.status, 2);
    EXPECT_EQ(usage.out.rfind("usage: qrnl rowset FILE NAME", 0), 0u) << usage.out;
    auto missing = qrnl_process::run("rowset " + quoted("/nonexistent/none.mdb") + " tables");
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.out.rfind("qrnl: ", 0), 0u) << missing.out;
    auto provider = qrnl_process::run("rowset " + northwind_ + " tables --provider 5.0");
    EXPECT_EQ(provider.status, 2);
    EXPECT_EQ(provider.out, "qrnl: --provider takes 4.0 or 3.51\n");
}

}  // namespace
