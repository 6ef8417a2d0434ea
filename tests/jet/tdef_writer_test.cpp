// The definition writer against every definition Access wrote: each one, written again by us,
// reads back the same to our reader, to Jackcess and to mdbtools.
#include <gtest/gtest.h>

#include <filesystem>

#include "jet/catalog/database.h"
#include "jet/tabledef/tdef_reader.h"
#include "jet/tabledef/tdef_writer.h"
#include "jet/write/statement.h"
#include "support/oracles.h"
#include "write_rows_support.h"

namespace {

using qrnl::writetest::openWritable;

// Everything the engine takes from a definition, as text, so a difference shows where it is.
std::string describe(const jet::TableDef& t) {
    std::string s = t.name + " rows=" + std::to_string(t.rowCount) + " auto=" + std::to_string(t.nextAutoNumber) +
                    " type=" + std::to_string(t.tableType) + " max=" + std::to_string(t.maxColumns) +
                    " var=" + std::to_string(t.varColumnCount) + " maps=" + std::to_string(t.usedPagesPointer) + "/" +
                    std::to_string(t.freePagesPointer) + "\n";
    for (const auto& c : t.columns)
        s += "  col " + c.name + " t=" + std::to_string(int(c.type)) + " n=" + std::to_string(c.number) +
             " v=" + std::to_string(c.varIndex) + " d=" + std::to_string(c.displayIndex) + " f=" + std::to_string(c.isFixed() ? c.fixedOffset : 0) +
             " len=" + std::to_string(c.length) + " p=" + std::to_string(c.precision) + "," + std::to_string(c.scale) +
             " flags=" + std::to_string(c.flags) + "/" + std::to_string(c.extraFlags) +
             (c.isText() ? " sort=" + std::to_string(c.sortOrder) + "." + std::to_string(c.sortOrderVersion) +
                               " cp=" + std::to_string(c.codePage)
                         : "") +
             "\n";
    for (const auto& r : t.realIndexes) {
        s += "  real " + std::to_string(r.number) + " first=" + std::to_string(r.firstPage) +
             " map=" + std::to_string(r.usedPagesPointer) + " flags=" + std::to_string(r.flags & 0x7F) +
             " count=" + std::to_string(r.rowCount) + " cols=";
        for (const auto& c : r.columns) s += std::to_string(c.columnNumber) + (c.ascending ? "+" : "-");
        s += "\n";
    }
    for (const auto& ix : t.logicalIndexes) {
        s += "  index " + ix.name + " n=" + std::to_string(ix.number) + " real=" + std::to_string(ix.realIndexNumber) +
             " type=" + std::to_string(ix.type);
        if (ix.foreignKey)
            s += " fk=" + std::to_string(ix.foreignKey->relatedTableType) + "," +
                 std::to_string(ix.foreignKey->relatedIndexNumber) + "," + std::to_string(ix.foreignKey->relatedTablePage) +
                 "," + std::to_string(ix.foreignKey->cascadeUpdates) + std::to_string(ix.foreignKey->cascadeDeletes);
        s += "\n";
    }
    for (const auto& lv : t.longValueMaps)
        s += "  lv " + std::to_string(lv.columnNumber) + " " + std::to_string(lv.usedPagesPointer) + "/" +
             std::to_string(lv.freePagesPointer) + "\n";
    return s;
}

class TableDefRewrite : public ::testing::TestWithParam<std::string> {};

TEST_P(TableDefRewrite, EveryDefinitionWrittenAgainReadsTheSameEverywhere) {
    if (!qrnl::testdata::exists(GetParam())) GTEST_SKIP() << "no test data";
    if (GetParam().find("password") != std::string::npos) GTEST_SKIP() << "opened with its password elsewhere";
    std::string path = qrnl::testdata::copyToTemp(GetParam());
    std::vector<std::string> before;
    {
        auto db = openWritable(path);
        ASSERT_TRUE(db);
        jet::Status s = jet::runAtomically(*db, [&]() -> jet::Status {
            for (const jet::CatalogEntry* e : db->catalog().tables(true)) {
                auto def = db->tableDef(e->name);
                if (!def.isOk()) continue;  // damaged on purpose; the reader tests cover it
                before.push_back(describe(*def));
                jet::TableDef t = *def;
                jet::writeTableDef(t, db->pager(), db->format(), db->codec(),
                                   [&] { auto p = db->allocator().allocate(); if (!p.isOk()) jet::raise(p.error()); return *p; },
                                   [&](uint32_t p) { jet::raiseIfFailed(db->allocator().release(p)); });
            }
            return jet::Status::ok();
        });
        ASSERT_TRUE(s) << s.error().description;
    }
    auto db = openWritable(path);
    ASSERT_TRUE(db);
    std::vector<std::string> after;
    for (const jet::CatalogEntry* e : db->catalog().tables(true))
        if (auto def = db->tableDef(e->name); def.isOk()) after.push_back(describe(*def));
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < after.size(); ++i) EXPECT_EQ(after[i], before[i]);
    EXPECT_EQ(qrnl::writetest::checkProblems(*db), "");
    db.reset();
    EXPECT_ORACLES_ACCEPT(path);
    std::filesystem::remove_all(std::filesystem::path(path).parent_path());
}

INSTANTIATE_TEST_SUITE_P(Files, TableDefRewrite, ::testing::ValuesIn(qrnl::testdata::mdbFilesOrPlaceholder()),
                         qrnl::testdata::fileParamName);

}  // namespace
