// ORDER BY sorts text as Access's own indexes do: for every index over a text column of every test
// file, the rows ORDER BY returns come in the order a walk of the index meets them.
#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

#include "jet/catalog/database.h"
#include "jet/expr/conversions.h"
#include "jet/index/index_cursor.h"
#include "jet/index/index_keys.h"
#include "jet/index/pager_page_source.h"
#include "jet/sql/database_source.h"
#include "jet/sql/executor.h"
#include "testdata_helpers.h"

using namespace jet;

namespace {

bool isText(ColumnType t) { return t == ColumnType::Text || t == ColumnType::Memo; }

std::string rendered(const std::vector<Value>& values) {
    std::string out;
    for (const Value& v : values) out += (v.isNull() ? std::string("<Null>") : sql::toText(v)) + " | ";
    return out;
}

// A row as one index sees it: its key columns' values, and the key Access stored for it.
struct IndexedRow {
    Bytes key;
    std::vector<Value> values;
};

// Whether every text in the row has a key the index codec can prove (the others sort by the
// documented fallback, which need not be Access's place for them).
bool provable(const index::IndexKeyLayout& layout, const std::vector<Value>& values) {
    for (size_t i = 0; i < values.size(); ++i) {
        if (!isText(layout.columns[i].type) || values[i].isNull()) continue;
        index::KeyColumn ascending = layout.columns[i];
        ascending.ascending = true;
        Bytes key;
        if (!index::appendKeyColumn(key, ascending, values[i])) return false;
    }
    return true;
}

std::string bracketed(const std::string& name) { return "[" + name + "]"; }

struct Tally {
    size_t indexes = 0, rows = 0, unprovable = 0, otherOrder = 0;
};

class IndexOrderTest : public ::testing::TestWithParam<std::string> {};

// Compares ORDER BY over the index's columns with the walk of one index. Entries with equal
// stored keys are ties: ORDER BY may give them in any order among themselves.
void compareWithIndex(Database& db, sql::DatabaseSource& source, const TableDef& def, const RealIndex& real,
                      const std::string& where, Tally& tally) {
    auto layout = index::keyLayoutFor(def, real, db.format().version);
    ASSERT_TRUE(layout.isOk()) << where;
    bool anyText = false;
    const auto databaseOrder =
        index::textSortOrderFor(db.format().version, db.format().sortOrder, db.format().sortOrderVersion);
    for (const auto& c : layout->columns) {
        if (!isText(c.type)) continue;
        anyText = true;
        if (c.sortOrder != databaseOrder) {
            ++tally.otherOrder;  // SQL compares by the database's order, this column sorts by its own
            return;
        }
    }
    if (!anyText) return;
    for (int p : layout->positions)
        if (def.columns[size_t(p)].name.find(']') != std::string::npos) return;

    index::PagerPageSource pages(db.pager(), db.format().version);
    index::IndexCursor cursor(pages, real.firstPage);
    std::vector<IndexedRow> walked;
    for (bool on = cursor.first(); on; on = cursor.next()) {
        auto row = db.readRow(def, RowLocation{cursor.entry().row.page, cursor.entry().row.row});
        ASSERT_TRUE(row.isOk()) << where << ": " << row.error().description;
        IndexedRow indexed{cursor.entry().key, {}};
        for (int p : layout->positions) indexed.values.push_back((*row)[size_t(p)]);
        walked.push_back(std::move(indexed));
    }
    ASSERT_TRUE(cursor.status().isOk()) << where << ": " << cursor.status().error().description;

    std::string columns, order, allNull;
    for (size_t i = 0; i < layout->positions.size(); ++i) {
        const std::string name = bracketed(def.columns[size_t(layout->positions[i])].name);
        columns += (i ? ", " : "") + name;
        order += (i ? ", " : "") + name + (layout->columns[i].ascending ? " ASC" : " DESC");
        allNull += (i ? " AND " : "") + name + " IS NULL";
    }
    // An index that ignores Nulls holds no entry for a row whose key columns are all Null.
    const bool ignoresNulls = index::indexRulesOf(def, real).ignoresNulls;
    std::string sqlText = "SELECT " + columns + " FROM " + bracketed(def.name) +
                          (ignoresNulls ? " WHERE NOT (" + allNull + ")" : "") + " ORDER BY " + order;
    auto query = sql::openQuery(source, sqlText);
    ASSERT_TRUE(query.isOk()) << where << ": " << sqlText << ": " << query.error().description;
    std::vector<std::vector<Value>> sorted;
    for (sql::Row row; (*query)->next(row);) sorted.push_back(row);
    ASSERT_TRUE((*query)->status().isOk()) << where << ": " << (*query)->status().error().description;
    ASSERT_EQ(sorted.size(), walked.size()) << where << ": " << sqlText;

    // Rows with a text the codec cannot prove are left out on both sides alike.
    std::erase_if(walked, [&](const IndexedRow& r) {
        bool out = !provable(*layout, r.values);
        tally.unprovable += out;
        return out;
    });
    std::erase_if(sorted, [&](const std::vector<Value>& r) { return !provable(*layout, r); });
    ASSERT_EQ(sorted.size(), walked.size()) << where;

    ++tally.indexes;
    tally.rows += walked.size();
    for (size_t at = 0; at < walked.size();) {
        size_t end = at + 1;
        while (end < walked.size() && walked[end].key == walked[at].key) ++end;
        std::vector<std::string> fromIndex, fromSql;
        for (size_t i = at; i < end; ++i) {
            fromIndex.push_back(rendered(walked[i].values));
            fromSql.push_back(rendered(sorted[i]));
        }
        std::sort(fromIndex.begin(), fromIndex.end());
        std::sort(fromSql.begin(), fromSql.end());
        ASSERT_EQ(fromSql, fromIndex) << where << ", entries " << at << " to " << end - 1 << " of " << sqlText;
        at = end;
    }
}

TEST_P(IndexOrderTest, OrderByFollowsEveryTextIndex) {
    const std::string relative = GetParam();
    QRNL_REQUIRE_TESTDATA(relative);
    auto db = Database::open(qrnl::testdata::path(relative), relative.find("password") != std::string::npos ? "password" : "");
    ASSERT_TRUE(db.isOk()) << db.error().description;
    sql::DatabaseSource source(**db);
    Tally tally;
    for (const CatalogEntry* t : (*db)->catalog().tables(true)) {
        if (t->name.find(']') != std::string::npos) continue;
        auto def = (*db)->tableDefAt(t->tdefPage(), t->name);
        ASSERT_TRUE(def.isOk()) << t->name;
        for (const RealIndex& real : def->realIndexes) {
            compareWithIndex(**db, source, *def, real, relative + " " + t->name + " #" + std::to_string(real.number),
                             tally);
            if (HasFatalFailure()) return;
        }
    }
    std::cout << relative << ": " << tally.indexes << " text indexes, " << tally.rows << " rows in index order, "
              << tally.unprovable << " rows left out (keys not proven), " << tally.otherOrder
              << " indexes in another sort order\n";
}

INSTANTIATE_TEST_SUITE_P(Files, IndexOrderTest, ::testing::ValuesIn(qrnl::testdata::mdbFilesOrPlaceholder()),
                         qrnl::testdata::fileParamName);

}  // namespace
