// MSysQueries rows written for parsed statements: read back by the reader they give the SQL they
// came from, and they are the rows Access writes for the same query.
#include <gtest/gtest.h>

#include "jet/catalog/database.h"
#include "jet/catalog/stored_query_source.h"
#include "jet/catalog/stored_query_writer.h"
#include "jet/expr/parser.h"
#include "testdata_helpers.h"

namespace {

// A parse failure is returned as it is, so callers see parser and writer refusals through the same
// Result.
jet::Result<jet::StoredQueryRows> rowsFor(const std::string& sql) {
    auto stmt = jet::sql::parseStatement(sql);
    if (!stmt.isOk()) return stmt.error();
    return jet::storedQueryRows(*stmt);
}

// Reader text -> parser -> writer -> reader text.
std::string roundTrip(const std::string& sql, std::string* error = nullptr) {
    // On failure the result is an empty string, and the description is written only when the
    // caller passed somewhere to put it.
    auto rows = rowsFor(sql);
    if (!rows.isOk()) {
        if (error) *error = rows.error().description;
        return {};
    }
    // The writer's object flags are passed along, as the reader would receive them from the
    // catalog.
    auto back = jet::rebuildStoredQuery(rows->rows, rows->objectFlags);
    if (!back.isOk()) {
        if (error) *error = back.error().description;
        return {};
    }
    return back->sql;
}

// One row as "attribute|name1|name2|expression|flag", the flag empty when Null.
std::string describe(const jet::QueryRow& r) {
    // For example, a column aliased Name over Products.ProductName with flag 0 gives
    // "6|Name||Products.ProductName|0".
    return std::to_string(r.attribute) + "|" + r.name1 + "|" + r.name2 + "|" + r.expression + "|" +
           (r.flag ? std::to_string(*r.flag) : "");
}

// Each stored query in the test files must read, then write to rows, then read back to exactly the
// same text.
TEST(StoredQueryWriter, EveryStoredQueryOfTheTestFilesSurvivesARoundTripThroughRows) {
    auto files = qrnl::testdata::mdbFiles();
    if (files.empty()) GTEST_SKIP() << "test data not found";
    int checked = 0;
    for (const auto& file : files) {
        auto db = jet::Database::open(qrnl::testdata::path(file));
        // Files that fail to open are skipped, not failed.
        if (!db.isOk()) continue;  // password-protected files and the like are read elsewhere
        auto queries = jet::readStoredQueries((*db)->context(), (*db)->catalog());
        ASSERT_TRUE(queries.isOk()) << file;
        for (const auto& q : *queries) {
            // Queries the reader could not rebuild give no text to start from.
            if (!q.query.isOk()) continue;
            auto type = q.query->type;
            // Data-definition and pass-through queries are left out; as the reader tests show,
            // their rows carry the statement text as it is.
            if (type == jet::QueryType::DataDefinition || type == jet::QueryType::PassThrough) continue;
            SCOPED_TRACE(file + " / " + q.name);
            std::string error;
            // The writer or reader error is printed beside a mismatch.
            EXPECT_EQ(roundTrip(q.query->sql, &error), q.query->sql) << error;
            auto rows = rowsFor(q.query->sql);
            if (rows.isOk()) {
                EXPECT_EQ(rows->type, type);
                // Only the bits under mask 0xF0 of the catalog's flags are compared with the
                // writer's.
                EXPECT_EQ(rows->objectFlags, q.objectFlags & 0xF0);
            }
            ++checked;
        }
    }
    // Requires more than 100 checked queries, so the test cannot pass by skipping nearly every
    // file or query.
    EXPECT_GT(checked, 100);
}

// Each expected row is written in the describe() format.
struct RowsCase {
    const char* sql;
    std::vector<std::string> rows;  // in written order
};

// The second case writes LEFT JOIN as a join row with flag 2 and keeps the alias O in name2. The
// insert's flag prints as -32768 because 0x8000 does not fit in int16_t. In the union, the first
// two parts share one table row and the third has its own, while ORDER BY 1 is kept as the text
// "1".
const RowsCase kRowsCases[] = {
    {"SELECT DISTINCT TOP 10 Products.ProductName AS Name, Products.UnitPrice\r\nFROM Products\r\n"
     "WHERE (((Products.Discontinued)=No))\r\nORDER BY Products.UnitPrice DESC;",
     {"0||||0", "255||||", "1||||1", "3|10|||18", "5|Products|||", "6|Name||Products.ProductName|0",
      "6|||Products.UnitPrice|0", "8|||(((Products.Discontinued)=No))|", "11|D||Products.UnitPrice|"}},
    {"SELECT * FROM Orders AS O LEFT JOIN [Order Details] ON O.OrderID = [Order Details].OrderID",
     {"0||||0", "255||||", "1||||1", "3||||1", "5|Orders|O||", "5|Order Details|||",
      "7|O|Order Details|O.OrderID = [Order Details].OrderID|2"}},
    {"PARAMETERS [Start] DateTime, n Long;\r\nDELETE *\r\nFROM Orders\r\nWHERE OrderDate < [Start];",
     {"0||||0", "255||||", "1||||5", "2|Start|||8", "2|n|||4", "3||||1", "5|Orders|||",
      "8|||OrderDate < [Start]|"}},
    {"UPDATE Products SET Products.UnitPrice = UnitPrice*1.1 WHERE CategoryID=1",
     {"0||||0", "255||||", "1||||4", "3||||0", "5|Products|||", "6||Products.UnitPrice|UnitPrice*1.1|0",
      "8|||CategoryID=1|"}},
    {"INSERT INTO Shippers (CompanyName, Phone) VALUES ('A', '1')",
     {"0||||0", "255||||", "1|Shippers|||3", "3||||0", "6||CompanyName|'A'|-32768", "6||Phone|'1'|-32768"}},
    {"SELECT a FROM t UNION ALL SELECT b FROM u UNION SELECT c FROM v ORDER BY 1",
     {"0||||0", "255||||", "1||||9", "3||||2", "5||X7YZ_____1|SELECT a FROM t UNION ALL SELECT b FROM u|",
      "5||X7YZ_____2|SELECT c FROM v|", "11|||1|"}},
};

// Comparing the whole described list checks row order as well as every field.
TEST(StoredQueryWriter, WritesTheRowsAccessWrites) {
    for (const auto& c : kRowsCases) {
        SCOPED_TRACE(c.sql);
        auto rows = rowsFor(c.sql);
        ASSERT_TRUE(rows.isOk()) << rows.error().description;
        std::vector<std::string> got;
        for (const auto& r : rows->rows) got.push_back(describe(r));
        EXPECT_EQ(got, c.rows);
    }
}

// Column rows are numbered 1, 2, 3 as four big-endian bytes, independent of the two ORDER BY rows
// and the two table rows.
TEST(StoredQueryWriter, NumbersEachKindOfRowOnItsOwnInTheOrderColumn) {
    auto rows = rowsFor("SELECT a, b, c FROM t, u ORDER BY a, b");
    ASSERT_TRUE(rows.isOk());
    std::vector<jet::Bytes> columns;
    for (const auto& r : rows->rows)
        if (r.attribute == jet::query_attr::Column) columns.push_back(r.order);
    EXPECT_EQ(columns, (std::vector<jet::Bytes>{{0, 0, 0, 1}, {0, 0, 0, 2}, {0, 0, 0, 3}}));
}

struct TextCase {
    const char* sql;
    const char* text;  // as the reader shows it
};

// The expected texts show the reader's layout: a line break before each clause, a semicolon added
// at the end, "( a, b )" spacing for insert targets, and brackets dropped from a parameter name
// that does not need them.
const TextCase kTextCases[] = {
    {"SELECT * FROM t", "SELECT *\r\nFROM t;"},
    {"SELECT t.*, u.x FROM t INNER JOIN u ON t.id = u.id WHERE u.x > 1",
     "SELECT t.*, u.x\r\nFROM t INNER JOIN u ON t.id = u.id\r\nWHERE u.x > 1;"},
    {"SELECT a.x FROM (a INNER JOIN b ON a.id = b.id) LEFT JOIN c ON b.k = c.k",
     "SELECT a.x\r\nFROM (a INNER JOIN b ON a.id = b.id) LEFT JOIN c ON b.k = c.k;"},
    {"SELECT a.x FROM a RIGHT JOIN (b INNER JOIN c ON b.k = c.k) ON c.id = a.id",
     "SELECT a.x\r\nFROM a RIGHT JOIN (b INNER JOIN c ON b.k = c.k) ON c.id = a.id;"},
    {"SELECT k, Count(*) AS n FROM t GROUP BY k HAVING Count(*) > 1",
     "SELECT k, Count(*) AS n\r\nFROM t\r\nGROUP BY k\r\nHAVING Count(*) > 1;"},
    {"SELECT TOP 5 PERCENT x FROM t ORDER BY x", "SELECT TOP 5 PERCENT x\r\nFROM t\r\nORDER BY x;"},
    {"SELECT DISTINCTROW x INTO [New Table] FROM t", "SELECT DISTINCTROW x INTO [New Table]\r\nFROM t;"},
    {"SELECT s.x FROM (SELECT x FROM t WHERE x > 1) AS s", "SELECT s.x\r\nFROM (SELECT x FROM t WHERE x > 1) AS s;"},
    {"INSERT INTO t (a, b) SELECT x, y FROM u", "INSERT INTO t ( a, b )\r\nSELECT x, y\r\nFROM u;"},
    {"TRANSFORM Sum(q) AS total SELECT p FROM t GROUP BY p PIVOT c IN ('a','b')",
     "TRANSFORM Sum(q) AS total\r\nSELECT p\r\nFROM t\r\nGROUP BY p\r\nPIVOT c IN ('a','b');"},
    {"PARAMETERS [Which] Text ( 255 );\r\nSELECT * FROM t WHERE name = [Which]",
     "PARAMETERS Which Text ( 255 );\r\nSELECT *\r\nFROM t\r\nWHERE name = [Which];"},
    {"SELECT 名前 FROM 社員 WHERE 部署 = '営業'", "SELECT 名前\r\nFROM 社員\r\nWHERE 部署 = '営業';"},
};

TEST(StoredQueryWriter, SmallQueriesReadBackAsWritten) {
    for (const auto& c : kTextCases) {
        SCOPED_TRACE(c.sql);
        std::string error;
        EXPECT_EQ(roundTrip(c.sql, &error), c.text) << error;
    }
}

// Each statement here is one the writer must refuse: a table definition, a multi-row VALUES list,
// DROP TABLE, a FROM with IN, and an unknown parameter type.
TEST(StoredQueryWriter, RefusesWhatJetCannotKeepAsRows) {
    for (const char* sql : {"CREATE TABLE t (a LONG)", "INSERT INTO t VALUES (1), (2)", "DROP TABLE t",
                            "SELECT x FROM t IN 'other.mdb'", "PARAMETERS p Counter2; SELECT 1"}) {
        SCOPED_TRACE(sql);
        auto stmt = jet::sql::parseStatement(sql);
        // A statement the parser already refuses never reaches the writer, which still counts as
        // refused.
        if (!stmt.isOk()) continue;  // refused earlier still counts as refused
        EXPECT_FALSE(jet::storedQueryRows(*stmt).isOk());
    }
}

// objectFlagsOf and queryTypeFromObjectFlags must undo each other for each of the nine types
// listed.
TEST(StoredQueryWriter, GivesEachQueryTypeTheObjectFlagsAccessGivesIt) {
    for (auto type : {jet::QueryType::Select, jet::QueryType::MakeTable, jet::QueryType::Append,
                      jet::QueryType::Update, jet::QueryType::Delete, jet::QueryType::Crosstab,
                      jet::QueryType::DataDefinition, jet::QueryType::PassThrough, jet::QueryType::Union})
        EXPECT_EQ(jet::queryTypeFromObjectFlags(jet::objectFlagsOf(type)), type) << jet::queryTypeName(type);
}

}  // namespace
