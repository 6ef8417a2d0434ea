// CREATE VIEW, CREATE PROCEDURE, EXECUTE and DROP VIEW / PROCEDURE on copies of files Access wrote:
// the new queries read back in our schema, in mdbtools and in Jackcess, run, and go again without
// trace; refusals leave the file byte for byte as it was.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include "jet/catalog/database.h"
#include "jet/catalog/stored_query_source.h"
#include "jet/sql/database_source.h"
#include "jet/sql/definition_execute.h"
#include "jet/sql/executor.h"
#include "qrnl_process.h"
#include "support/oracles.h"
#include "write_rows_support.h"

namespace {

using qrnl::writetest::openWritable;

// Reads the whole file as raw bytes, so the refusal test can compare the file before and after
// each statement byte for byte.
std::string bytesOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Runs one change statement and records a non-fatal failure with the SQL and the error text when
// it is refused. It returns the affected count, or -1 on failure, so a refused update fails the
// count check below too.
int64_t run(jet::Database& db, const std::string& sql) {
    auto r = jet::sql::executeChange(db, sql);
    EXPECT_TRUE(r.isOk()) << sql << "\n" << (r.isOk() ? "" : r.error().description);
    return r.isOk() ? *r : -1;
}

// Counts rows by stepping the cursor to its end. A query that cannot open records a failure and
// counts 0. The status is checked after the loop so that a read error, which also ends the loop,
// is not taken for the last row.
size_t rowCount(jet::Database& db, const std::string& sql) {
    jet::sql::DatabaseSource source(db);
    auto cursor = jet::sql::openQuery(source, sql);
    EXPECT_TRUE(cursor.isOk()) << sql << "\n" << (cursor.isOk() ? "" : cursor.error().description);
    if (!cursor.isOk()) return 0;
    size_t n = 0;
    jet::sql::Row row;
    while ((*cursor)->next(row)) ++n;
    EXPECT_TRUE((*cursor)->status().isOk());
    return n;
}

// Every reader agrees the file is sound.
void expectSound(const std::string& path) {
    EXPECT_EQ(qrnl::writetest::runQrnlCheck(path), "OK");
    EXPECT_ORACLES_ACCEPT(path);
}

// Returns only the standard output of mdb-queries for one named query in the file. It is called
// only after the command is found to exist.
std::string mdbQueries(const std::string& path, const std::string& query) {
    return qrnl::oracles::shell("mdb-queries " + qrnl_process::quoted(path) + " " + qrnl_process::quoted(query)).out;
}

// One Access file and the view and procedures created on it. `updated` is the row count the update
// procedure must report; a negative value, as for the Japanese file, only requires more than zero.
struct FileCase {
    const char* file;
    const char* view;       // CREATE VIEW name AS ...
    const char* viewSql;    // ... and the text our reader gives back
    const char* viewWhere;  // what mdb-queries must show of its WHERE
    const char* procedure;  // a parameterised select: CREATE PROCEDURE name (p ...) AS ...
    const char* execute;    // EXECUTE of it
    const char* update;     // an UPDATE procedure and its EXECUTE
    const char* updateExecute;
    int64_t updated;
};

// Every query name is written in brackets so that queryName can take it out. Each viewSql ends in
// the semicolon the reader appends, with CRLF line breaks.
const FileCase kFiles[] = {
    {"mdb/jet4/northwind.mdb", "[Big Orders]",
     "SELECT Orders.OrderID, Customers.CompanyName\r\nFROM Customers INNER JOIN Orders ON Customers.CustomerID = "
     "Orders.CustomerID\r\nWHERE Orders.Freight > 500;",
     "Orders.Freight > 500", "[Orders Of] (who Text(5)) AS SELECT OrderID FROM Orders WHERE CustomerID = who",
     "EXECUTE [Orders Of] 'ALFKI'", "[Raise Freight] (pct Double) AS UPDATE Orders SET Freight = Freight * (1 + pct) WHERE Freight > 500",
     "EXECUTE [Raise Freight] 0.5", 13},
    {"mdb/japanese/satoron_satorun_Northwind_ja.mdb", "[大口受注]",
     "SELECT 受注.受注コード, 得意先.得意先名\r\nFROM 得意先 INNER JOIN 受注 ON 得意先.得意先コード = "
     "受注.得意先コード\r\nWHERE 受注.運送料 > 5000;",
     "受注.運送料 > 5000", "[得意先の受注] (コード Long) AS SELECT 受注コード FROM 受注 WHERE 得意先コード = コード",
     "EXECUTE [得意先の受注] 26", "[運送料値上げ] (率 Double) AS UPDATE 受注 SET 運送料 = 運送料 * (1 + 率) WHERE 得意先コード = 26",
     "EXECUTE [運送料値上げ] 0.1", -1},
    {"mdb/jet3/queryTestV1997.mdb", "[Joined]",
     "SELECT Table1.col1, Table2.col2\r\nFROM Table1 INNER JOIN Table2 ON Table1.col1 = Table2.col1\r\nWHERE "
     "Table2.col2 <> 'x';",
     "Table2.col2 <> 'x'", "[By Col] (v Text) AS SELECT col1 FROM Table1 WHERE col2 = v", "EXECUTE [By Col] 'a'",
     "[Set Col] (v Text) AS UPDATE Table1 SET col3 = v WHERE col1 Is Not Null", "EXECUTE [Set Col] 'z'", 0},
};

// Takes the text between the opening bracket and the first ']'. For example, "[Orders Of] (who
// Text(5)) AS ..." gives "Orders Of". The argument must start with '['.
std::string queryName(const char* bracketed) {
    std::string s = bracketed;
    return s.substr(1, s.find(']') - 1);
}

class StoredQueryDefinitionFiles : public ::testing::TestWithParam<FileCase> {};

// Runs three phases: create, run, drop. Each phase opens the file in its own scope, so the
// database is closed before the outside readers check it.
TEST_P(StoredQueryDefinitionFiles, QueriesAreCreatedReadBackRunAndDropped) {
    const FileCase& c = GetParam();
    QRNL_REQUIRE_TESTDATA(c.file);
    std::string path = qrnl::testdata::copyToTemp(c.file);
    const std::string view = queryName(c.view);
    const std::string procedure = queryName(c.procedure);
    const std::string update = queryName(c.update);
    std::string viewSelect = c.viewSql;
    // Removing the ';' lets the same text follow AS at creation and sit inside parentheses as a
    // subquery when the rows are compared.
    viewSelect.pop_back();  // the reader's closing semicolon
    {
        auto db = openWritable(path);
        ASSERT_TRUE(db);
        run(*db, std::string("CREATE VIEW ") + c.view + " AS " + viewSelect);
        run(*db, std::string("CREATE PROCEDURE ") + c.procedure);
        run(*db, std::string("CREATE PROCEDURE ") + c.update);

        // Every stored query in the file is read back, Access's own included. The ASSERT inside
        // the loop requires each one to parse, and found must reach exactly 3 for the new names.
        auto queries = jet::readStoredQueries(db->context(), db->catalog());
        ASSERT_TRUE(queries.isOk());
        int found = 0;
        for (const auto& q : *queries) {
            ASSERT_TRUE(q.query.isOk()) << q.name;
            if (q.name == view) {
                ++found;
                EXPECT_EQ(q.query->sql, c.viewSql);
                EXPECT_TRUE(q.query->isView());
            } else if (q.name == procedure || q.name == update) {
                ++found;
                EXPECT_FALSE(q.query->isView()) << q.name;
                EXPECT_EQ(q.query->parameters.size(), 1u) << q.name;
            }
        }
        EXPECT_EQ(found, 3);
        EXPECT_EQ(qrnl::writetest::checkProblems(*db), "");
    }
    expectSound(path);
    // The WHERE text is searched only from the CREATE VIEW position onward, so a WHERE from an
    // earlier definition cannot satisfy the check.
    auto schema = qrnl_process::run("schema " + qrnl_process::quoted(path));
    size_t shown = schema.out.find("CREATE VIEW " + std::string(c.view) + " AS");
    ASSERT_NE(shown, std::string::npos) << schema.out;
    EXPECT_NE(schema.out.find(std::string("WHERE ") + c.viewWhere, shown), std::string::npos) << schema.out;
    EXPECT_NE(schema.out.find("CREATE PROCEDURE [" + update + "]"), std::string::npos) << schema.out;
    if (qrnl::oracles::haveCommand("mdb-queries")) {
        EXPECT_NE(mdbQueries(path, view).find(c.viewWhere), std::string::npos) << mdbQueries(path, view);
    }

    {
        auto db = openWritable(path);
        ASSERT_TRUE(db);
        // The view must give as many rows as its own SELECT run as a subquery.
        size_t viewRows = rowCount(*db, "SELECT * FROM " + std::string(c.view));
        EXPECT_EQ(rowCount(*db, std::string("SELECT * FROM (") + viewSelect + ")"), viewRows);
        // The parameterised select's rows are not compared. rowCount still records a failure if
        // the EXECUTE cannot open or read.
        rowCount(*db, c.execute);
        int64_t changed = run(*db, c.updateExecute);
        // For Northwind, 13 orders have Freight above 500. The Japanese file only needs some row
        // changed.
        if (c.updated >= 0) EXPECT_EQ(changed, c.updated);
        else EXPECT_GT(changed, 0);
        EXPECT_EQ(qrnl::writetest::checkProblems(*db), "");
    }
    expectSound(path);

    {
        auto db = openWritable(path);
        ASSERT_TRUE(db);
        run(*db, std::string("DROP VIEW ") + c.view);
        run(*db, "DROP PROCEDURE [" + procedure + "]");
        run(*db, "DROP PROCEDURE [" + update + "]");
        // After the drops, the MSysQueries row count must equal that of the untouched test file.
        // Every row the creates added must therefore be gone.
        EXPECT_EQ(db->catalog().find(view), nullptr);
        EXPECT_EQ(db->catalog().find(update), nullptr);
        auto rows = jet::readSystemTableRows(db->context(), db->catalog(), "MSysQueries");
        ASSERT_TRUE(rows.isOk());
        auto original = jet::Database::open(qrnl::testdata::path(c.file));
        ASSERT_TRUE(original.isOk());
        auto originalRows = jet::readSystemTableRows((*original)->context(), (*original)->catalog(), "MSysQueries");
        ASSERT_TRUE(originalRows.isOk());
        EXPECT_EQ(rows->rows.size(), originalRows->rows.size());
    }
    expectSound(path);
    std::filesystem::remove_all(std::filesystem::path(path).parent_path());
}

INSTANTIATE_TEST_SUITE_P(Files, StoredQueryDefinitionFiles, ::testing::ValuesIn(kFiles));

// Each refusal must fail with its message and leave the file byte-identical to its starting copy.
TEST(StoredQueryDefinition, RefusalsLeaveTheFileAsItWas) {
    QRNL_REQUIRE_TESTDATA("mdb/jet4/northwind.mdb");
    std::string path = qrnl::testdata::copyToTemp("mdb/jet4/northwind.mdb");
    const std::string before = bytesOf(path);
    struct Refusal {
        const char* sql;
        const char* message;  // a part of the error's text
    };
    // An empty message always matches, because find("") returns 0. For those entries, only the
    // refusal itself is checked.
    const Refusal refusals[] = {
        {"CREATE VIEW Orders AS SELECT * FROM Customers", "Orders"},
        {"CREATE VIEW [Invoices] AS SELECT * FROM Customers", "Invoices"},
        {"CREATE PROCEDURE [Order Subtotals] AS DELETE FROM Orders", "Order Subtotals"},
        {"CREATE VIEW v AS SELECT FROM WHERE", ""},
        {"CREATE VIEW v AS SELECT a FROM t UNION SELECT b FROM u", ""},
        {"CREATE VIEW v (a, b) AS SELECT OrderID FROM Orders", ""},
        {"DROP VIEW [Quarterly Orders by Product]", "Quarterly Orders by Product"},
        {"DROP PROCEDURE [Invoices]", "Invoices"},
        {"DROP VIEW Nothing", "Nothing"},
        {"EXECUTE Nothing", "Nothing"},
    };
    for (const auto& r : refusals) {
        SCOPED_TRACE(r.sql);
        {
            // A fresh open per statement closes the file before the byte comparison. Any partial
            // write left by one refusal shows up there, before the next statement runs.
            auto db = openWritable(path);
            ASSERT_TRUE(db);
            auto result = jet::sql::executeChange(*db, r.sql);
            // EXECUTE is a query, not a change, so the executeChange result is ignored. Opening it
            // as a query must fail instead.
            if (std::string(r.sql).rfind("EXECUTE", 0) == 0) {
                jet::sql::DatabaseSource source(*db);
                EXPECT_FALSE(jet::sql::openQuery(source, r.sql).isOk());
            } else {
                ASSERT_FALSE(result.isOk());
                EXPECT_NE(result.error().description.find(r.message), std::string::npos) << result.error().description;
            }
        }
        EXPECT_TRUE(bytesOf(path) == before);
    }
    std::filesystem::remove_all(std::filesystem::path(path).parent_path());
}

// A query of a few hundred rows, created and dropped by writers killed at random moments: the file
// always opens sound, with the query whole or not there at all.
TEST(StoredQueryDefinition, KilledWritersLeaveTheQueryWholeOrAbsent) {
    QRNL_REQUIRE_TESTDATA("mdb/jet4/northwind.mdb");
    const std::string path = qrnl::testdata::copyToTemp("mdb/jet4/northwind.mdb");
    std::string columns;
    // 400 computed columns c0 … c399 make the definition long. Its MSysQueries rows are written in
    // one statement that a kill can interrupt midway.
    for (int i = 0; i < 400; ++i) columns += (i ? ", " : "") + std::string("OrderID + ") + std::to_string(i) + " AS c" + std::to_string(i);
    const std::string create = "CREATE PROCEDURE Wide AS SELECT " + columns + " FROM Orders";
    auto queryRows = [&](jet::Database& db) {
        auto rows = jet::readSystemTableRows(db.context(), db.catalog(), "MSysQueries");
        return rows.isOk() ? rows->rows.size() : size_t(0);
    };
    size_t without = 0;
    {
        auto db = openWritable(path);
        ASSERT_TRUE(db);
        without = queryRows(*db);
    }
    // A fixed seed makes the kill delays the same on every run.
    std::mt19937 random(20261213);
    int whole = 0, absent = 0;
    for (int round = 0; round < 9; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        bool exists = false;
        {
            auto db = openWritable(path);
            ASSERT_TRUE(db);
            exists = db->catalog().find("Wide") != nullptr;
        }
        // The child writer creates Wide when it is absent and drops it when present. Round 0
        // therefore creates and round 1 drops. _exit skips the parent's atexit handlers and static
        // destructors, and the exit code is not checked.
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            auto db = jet::Database::open(path, "", jet::OpenMode::ReadWrite);
            _exit(db.isOk() && jet::sql::executeChange(**db, exists ? "DROP VIEW Wide" : create).isOk() ? 0 : 1);
        }
        // The first two writers finish (one creates, one drops), so both outcomes are seen however
        // slow the machine; the third is killed at once, the rest at random moments.
        if (round > 2) usleep(useconds_t(std::uniform_int_distribution<int>(0, 60000)(random)));
        // Rounds 0 and 1 run to completion. Round 2 is killed at once. Later rounds are killed
        // after a random 0–60 ms.
        if (round > 1) kill(child, SIGKILL);
        int status = 0;
        // Reaping the child ensures no writer is still touching the file when the parent reopens
        // it.
        waitpid(child, &status, 0);

        auto db = openWritable(path);  // rolls a leftover journal back
        ASSERT_TRUE(db);
        bool there = db->catalog().find("Wide") != nullptr;
        // The row count must match exactly one of the two states: all 405 added rows present with
        // the name, or none without it. Any partial count fails.
        EXPECT_EQ(queryRows(*db), there ? without + 405 : without);
        if (there) {
            auto q = jet::readStoredQuery(db->context(), db->catalog(), "Wide");
            ASSERT_TRUE(q.isOk());
            // The last column's text being present shows the stored definition is complete, not
            // cut short.
            EXPECT_NE(q->sql.find("OrderID + 399 AS c399"), std::string::npos);
        }
        (there ? whole : absent)++;
        // ASSERT stops the rounds at the first damaged file, so later rounds do not build on it.
        ASSERT_EQ(qrnl::writetest::checkProblems(*db), "");
    }
    // Both outcomes must have been seen. The two finishing rounds guarantee one of each.
    EXPECT_GT(whole, 0);
    EXPECT_GT(absent, 0);
    std::filesystem::remove_all(std::filesystem::path(path).parent_path());
}

}  // namespace
