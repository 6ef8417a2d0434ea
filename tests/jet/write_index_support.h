#pragma once
// Shared by the index maintenance tests: a writable copy of a test database inside a write
// transaction, and the checks every changed index must pass.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "jet/index/index_page.h"
#include "jet/index/pager_page_source.h"
#include "jet/index/table_index_check.h"
#include "jet/index/tree_check.h"
#include "jet/storage/write_transaction.h"
#include "jet/table/database.h"
#include "testdata_helpers.h"

namespace write_index_test {

struct WritableCopy {
    std::string path;
    std::unique_ptr<jet::Database> db;
    std::unique_ptr<jet::WriteTransaction> tx;

    explicit WritableCopy(const std::string& relative) : path(qrnl::testdata::copyToTemp(relative)) { reopen(); }

    void reopen() {
        tx.reset();
        db.reset();
        auto opened = jet::Database::open(path, "", jet::OpenMode::ReadWrite);
        if (!opened) {
            ADD_FAILURE() << opened.error().description;
            return;
        }
        db = std::move(*opened);
        auto begun = jet::WriteTransaction::begin(db->pager(), path);
        if (!begun) {
            ADD_FAILURE() << begun.error().description;
            return;
        }
        tx = std::move(*begun);
    }

    void commitAndReopen() {
        ASSERT_TRUE(tx);
        jet::Status s = tx->commit();
        ASSERT_TRUE(s) << s.error().description;
        reopen();
    }
};

// Every index of the table is a sound tree, holds one entry per row with the row's key, in order.
inline void expectTableIndexesTrue(jet::Database& db, const jet::TableDef& table) {
    auto result = jet::index::checkTable(db, table);
    ASSERT_TRUE(result) << result.error().description;
    for (const auto& index : result->indexes) {
        EXPECT_EQ(index.entries, result->rows) << table.name << " [" << index.name << "]";
        for (const auto& p : index.problems) ADD_FAILURE() << table.name << " [" << index.name << "] " << p;
    }
}

// The leaf entries of one tree, after checking its structure.
inline std::vector<jet::index::IndexEntry> walkTree(jet::Database& db, uint32_t root) {
    jet::index::PagerPageSource source(db.pager(), db.format().version);
    jet::index::IndexTreeReport report = jet::index::checkIndexTree(source, root);
    for (const auto& p : report.problems) ADD_FAILURE() << "root " << root << ": " << p;
    return report.entries;
}

}  // namespace write_index_test
