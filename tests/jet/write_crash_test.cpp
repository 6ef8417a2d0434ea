// Kill a writer at random moments in the middle of large multi-row statements, again and again:
// afterwards the database always opens, passes the checks, and holds the rows from either before
// or after the statement, never a mixture.
#include <gtest/gtest.h>

#include "jet/ado/value_text.h"
#include "jet/sql/definition_execute.h"
#include "jet/write/statement.h"
#include "support/crash_harness.h"
#include "support/oracles.h"
#include "write_rows_support.h"

namespace {

using namespace qrnl::writetest;

const std::string kFile = "mdb/jet4/testV2000.mdb";
const std::string kTable = "Table1";
constexpr int kRowsPerStatement = 400;

// Either inserts a batch of rows, or deletes every other row: both touch many pages.
jet::Status runStatement(jet::Database& db, int round) {
    return jet::runAtomically(db, [&]() -> jet::Status {
        auto w = jet::TableWriter::open(db, kTable);
        if (!w.isOk()) return w.error();
        if (round % 2 == 0) {
            for (int i = 0; i < kRowsPerStatement; ++i) {
                Row row = sampleRow(db, (*w)->table(), round * kRowsPerStatement + i, 200);
                if (auto loc = (*w)->insertRow(row); !loc.isOk()) return loc.error();
            }
            return jet::Status::ok();
        }
        bool drop = false;
        for (const auto& [loc, row] : readRows(db, kTable)) {
            if ((drop = !drop))
                if (jet::Status s = (*w)->deleteRow(jet::RowLocation{loc.first, loc.second}); !s) return s;
        }
        return jet::Status::ok();
    });
}

std::string tableState(jet::Database& db, const std::string& table = kTable) {
    std::string out;
    for (const auto& [loc, row] : readRows(db, table)) {
        out += std::to_string(loc.first) + ":" + std::to_string(loc.second) + "=";
        for (const auto& v : row) out += (v.isNull() ? std::string("(null)") : jet::ado::valueText(v)) + "\x1f";
        out += "\n";
    }
    return out;
}

TEST(CrashDuringStatements, KilledWritersLeaveTheStatementWhollyAppliedOrNotAtAll) {
    QRNL_REQUIRE_TESTDATA(kFile);
    const std::string path = qrnl::testdata::copyToTemp(kFile);
    auto seen = qrnl::crash::killDuringStatements(path, 12, runStatement,
                                                  [](jet::Database& db) { return tableState(db); });
    EXPECT_GT(seen.applied, 0);
    EXPECT_GT(seen.untouched, 0);
}

// Every user table: its columns, its indexes and its rows.
std::string databaseState(jet::Database& db) {
    std::string out;
    for (const auto* e : db.catalog().tables()) {
        auto def = db.tableDef(e->name);
        if (!def.isOk()) return "unreadable " + e->name;
        out += "table " + e->name + ":";
        for (const auto& c : def->columns) out += " " + c.name + "/" + std::to_string(int(c.type));
        for (const auto& ix : def->logicalIndexes) out += " [" + ix.name + "]";
        out += "\n" + tableState(db, e->name);
    }
    return out;
}

// Copying a table with its long values into a new one, dropping it again, adding columns,
// changing a column's type back and forth (every row rewritten).
jet::Status runDefinition(jet::Database& db, int round) {
    auto table1 = db.tableDef(kTable);
    if (!table1.isOk()) return table1.error();
    const int e = table1->findColumn("E");
    const bool eIsLong = e >= 0 && table1->columns[size_t(e)].type == jet::ColumnType::Long;
    std::string sql = round % 4 == 3  ? std::string("ALTER TABLE Table1 ALTER COLUMN E ") + (eIsLong ? "DOUBLE" : "LONG")
                      : round % 2 == 1 ? "ALTER TABLE Table1 ADD COLUMN Extra" + std::to_string(round) + " TEXT(10)"
                      : db.catalog().find("Copy") ? "DROP TABLE Copy"
                                                  : "SELECT * INTO Copy FROM Table1";
    return jet::sql::executeChange(db, sql).status();
}

TEST(CrashDuringStatements, KilledDefinitionsLeaveTheStructureWhollyChangedOrNotAtAll) {
    QRNL_REQUIRE_TESTDATA(kFile);
    const std::string path = qrnl::testdata::copyToTemp(kFile);
    {
        // Enough rows that copying them takes a while.
        auto db = openWritable(path);
        ASSERT_TRUE(db);
        ASSERT_TRUE(runStatement(*db, 0));
    }
    auto seen = qrnl::crash::killDuringStatements(path, 10, runDefinition, databaseState);
    EXPECT_GT(seen.applied, 0);
    EXPECT_GT(seen.untouched, 0);
    EXPECT_ORACLES_ACCEPT(path);
}

}  // namespace
