// Statements that change rows find them by the database's text order: in a Japanese database
// width and kana type do not count, in a General one case does not while accents do.
#include <gtest/gtest.h>

#include "support/oracles.h"
#include "write_dml_support.h"

namespace {

TEST(CollationDml, ChangesFindTheirRowsAsTheSortOrderCompares) {
    const struct {
        const char* file;
        dmltest::StatementCase change;
        const char* table;
    } cases[] = {
        {"mdb/japanese/satoron_satorun_Northwind_ja.mdb",
         {"UPDATE 社員 SET 部署名 = '総務部' WHERE フリガナ = 'ｱｵｷ　ﾄｼﾕｷ' OR フリガナ = 'かとう　やすえ'", 2,
          "SELECT 氏名 FROM 社員 WHERE 部署名 = '総務部' ORDER BY フリガナ", "青木 俊之 | 加藤 泰江"},
         "社員"},
        {"mdb/jet4/northwind.mdb",
         {"UPDATE Customers SET Region = 'BY' WHERE City IN ('MÜNCHEN', 'munchen')", 1,
          "SELECT CustomerID FROM Customers WHERE Region = 'by'", "FRANK"},
         "Customers"},
        {"mdb/jet4/northwind.mdb",
         {"UPDATE Customers SET Fax = Null WHERE City BETWEEN 'london' AND 'LONDON'", 6,
          "SELECT Count(*) FROM Customers WHERE Fax IS NULL AND City = 'London'", "6"},
         "Customers"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change.statement);
        QRNL_REQUIRE_TESTDATA(c.file);
        const std::string path = qrnl::testdata::copyToTemp(c.file);
        auto affected = dmltest::run(path, c.change.statement);
        ASSERT_TRUE(affected.isOk()) << affected.error().description;
        EXPECT_EQ(*affected, c.change.affected);
        EXPECT_EQ(dmltest::query(path, c.change.check), c.change.expected);
        EXPECT_EQ(dmltest::indexProblems(path, c.table), "");
        EXPECT_ORACLES_ACCEPT(path);
    }
}

}  // namespace
