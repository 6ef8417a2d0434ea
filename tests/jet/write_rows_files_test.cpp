// Round trips on copies of every test database: rows of every column type (Japanese text, long
// memos, OLE data, Nulls, autonumbers) inserted, updated and deleted in every table the row store
// can write, then read back by us and by mdb-export, and checked the way `qrnl check` checks.
#include <gtest/gtest.h>

#include <cctype>

#include "jet/write/statement.h"
#include "write_rows_support.h"

namespace {

using namespace qrnl::writetest;

std::string passwordFor(const std::string& rel) { return rel.find("password") != std::string::npos ? "password" : ""; }

// Autonumbers are not the caller's to change: an update hands back what the row holds.
void keepAutoNumbers(const jet::TableDef& t, const Row& old, Row& row) {
    for (size_t i = 0; i < t.columns.size(); ++i)
        if (t.columns[i].isAutoNumber() || t.columns[i].isAutoGuid()) row[i] = old[i];
}

// Inserts, updates and deletes in one table; `expected` follows every change.
jet::Status changeTable(jet::Database& db, const std::string& table, bool japanese, RowsByLocation& expected) {
    auto w = jet::TableWriter::open(db, table);
    if (!w.isOk()) return w.error();
    const jet::TableDef& t = (*w)->table();
    std::vector<jet::RowLocation> inserted;
    int seed = 901;  // values unlikely to meet a unique index's existing keys
    for (size_t longSize : {20u, 600u, 5000u}) {  // inline, one page, a chain of pages
        Row row = sampleRow(db, t, seed++, longSize, japanese);
        auto loc = (*w)->insertRow(row);
        if (!loc.isOk()) return loc.error();
        expected[{loc->page, loc->row}] = row;
        inserted.push_back(*loc);
    }
    // Grow a row past its page's room (its memo moves from one page to a chain), shrink another.
    struct Change {
        jet::RowLocation loc;
        int seed;
        size_t longSize;
    };
    std::vector<Change> changes{{inserted[1], 912, 5000}, {inserted[2], 913, 10}};
    if (!expected.empty()) changes.push_back({jet::RowLocation{expected.begin()->first.first, expected.begin()->first.second}, 920, 3000});
    for (const Change& c : changes) {
        Row row = sampleRow(db, t, c.seed, c.longSize, japanese);
        Row& old = expected[{c.loc.page, c.loc.row}];
        keepAutoNumbers(t, old, row);
        auto loc = (*w)->updateRow(c.loc, row);
        if (!loc.isOk()) return loc.error();
        if (!(*loc == c.loc)) return jet::Error(jet::err::Generic, "update moved the row's location");
        old = row;
    }
    for (jet::RowLocation loc : {inserted[0], jet::RowLocation{expected.rbegin()->first.first, expected.rbegin()->first.second}}) {
        if (jet::Status s = (*w)->deleteRow(loc); !s) return s;
        expected.erase({loc.page, loc.row});
    }
    return jet::Status::ok();
}

class RowRoundTrip : public ::testing::TestWithParam<std::string> {};

TEST_P(RowRoundTrip, EveryWritableTableKeepsExactlyTheExpectedRows) {
    if (GetParam() == "(no test data)") GTEST_SKIP() << "no test databases under " << qrnl::testdata::root();
    const std::string rel = GetParam();
    const std::string path = qrnl::testdata::copyToTemp(rel);
    std::map<std::string, RowsByLocation> expected;
    {
        auto db = jet::Database::open(path, passwordFor(rel), jet::OpenMode::ReadWrite);
        ASSERT_TRUE(db.isOk()) << db.error().description;
        std::vector<std::string> tables;  // names, not entries: a rolled-back statement reloads the catalog
        for (const jet::CatalogEntry* e : (*db)->catalog().tables()) tables.push_back(e->name);
        for (const std::string& name : tables) {
            if (!jet::TableWriter::open(**db, name).isOk()) continue;  // a table the row store refuses
            // Japanese text first; an index whose sort order cannot hold it refuses the whole
            // statement, which is then tried again with plain text.
            const RowsByLocation original = readRows(**db, name);
            RowsByLocation rows = original;
            jet::Status s = jet::runAtomically(**db, [&] { return changeTable(**db, name, true, rows); });
            if (!s && s.error().number == jet::err::NotSupported) {
                ASSERT_TRUE(readRows(**db, name) == original) << name << ": the refused statement left changes";
                rows = original;
                s = jet::runAtomically(**db, [&] { return changeTable(**db, name, false, rows); });
            }
            ASSERT_TRUE(s) << name << ": " << s.error().description;
            expected[name] = std::move(rows);
        }
    }
    if (expected.empty()) GTEST_SKIP() << rel << ": no table the row store writes yet";
    auto db = jet::Database::open(path, passwordFor(rel));
    ASSERT_TRUE(db.isOk()) << db.error().description;
    for (const auto& [table, rows] : expected) {
        SCOPED_TRACE(table);
        EXPECT_TRUE(readRows(**db, table) == rows);
        if (haveMdbTools() && passwordFor(rel).empty()) {
            EXPECT_EQ(mdbExportDifference(**db, path, table), "");
        }
    }
    EXPECT_EQ(checkProblems(**db), "");
    std::string qrnlCheck = runQrnlCheck(path, passwordFor(rel));
    if (qrnlCheck != "skipped") {
        EXPECT_EQ(qrnlCheck, "OK");
    }
}

INSTANTIATE_TEST_SUITE_P(RealFiles, RowRoundTrip, ::testing::ValuesIn(qrnl::testdata::mdbFilesOrPlaceholder()),
                         qrnl::testdata::fileParamName);

}  // namespace
