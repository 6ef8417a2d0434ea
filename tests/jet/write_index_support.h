#pragma once
// Shared by the index maintenance tests: a writable copy of a test database inside a write
// transaction, and the checks every changed index must pass.
#include <gtest/gtest.h>

#include <iostream>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "jet/index/index_page.h"
#include "jet/index/pager_page_source.h"
#include "jet/check/table_index_check.h"
#include "jet/index/tree_check.h"
#include "jet/pages/usage_map.h"
#include "jet/storage/write_transaction.h"
#include "jet/catalog/database.h"
#include "testdata_helpers.h"

namespace write_index_test {

struct WritableCopy {
    std::string path;
    std::unique_ptr<jet::Database> db;
    std::unique_ptr<jet::WriteTransaction> tx;

    explicit WritableCopy(const std::string& relative) : path(qrnl::testdata::copyToTemp(relative)) { reopen(); }

    // Ends the open transaction without changes and closes the file.
    void close() {
        tx.reset();
        db.reset();
    }

    void reopen() {
        close();
        auto opened = jet::Database::open(path, "", jet::OpenMode::ReadWrite);
        if (!opened.isOk()) {
            ADD_FAILURE() << opened.error().description;
            return;
        }
        db = std::move(*opened);
        auto begun = jet::WriteTransaction::begin(db->pager(), path);
        if (!begun.isOk()) {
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

// Access lists every page of an index tree in the index's own usage map; so must we.
inline void expectIndexPagesInTheirMaps(jet::Database& db, const jet::TableDef& table) {
    for (const auto& real : table.realIndexes) {
        if (real.usedPagesPointer == 0) continue;
        const std::vector<uint32_t> listed = jet::readUsageMap(db.pager(), *db.format().descriptor, real.usedPagesPointer);
        const std::set<uint32_t> mapped(listed.begin(), listed.end());
        jet::index::PagerPageSource source(db.pager(), db.format().version);
        for (uint32_t page : jet::index::checkIndexTree(source, real.firstPage).pages)
            EXPECT_TRUE(mapped.count(page)) << table.name << " index " << real.number << ": page " << page
                                            << " is not in the index's usage map";
    }
}

// Every index of the table is a sound tree, holds one entry per row with the row's key, in order,
// and has its pages in its usage map.
inline void expectTableIndexesTrue(jet::Database& db, const jet::TableDef& table) {
    auto result = jet::index::checkTable(db, table);
    ASSERT_TRUE(result.isOk()) << result.error().description;
    for (const auto& index : result->indexes) {
        EXPECT_EQ(index.entries, result->rows) << table.name << " [" << index.name << "]";
        for (const auto& p : index.problems) ADD_FAILURE() << table.name << " [" << index.name << "] " << p;
    }
    expectIndexPagesInTheirMaps(db, table);
}

// The leaf entries of one tree, after checking its structure.
inline std::vector<jet::index::IndexEntry> walkTree(jet::Database& db, uint32_t root) {
    jet::index::PagerPageSource source(db.pager(), db.format().version);
    jet::index::IndexTreeReport report = jet::index::checkIndexTree(source, root);
    for (const auto& p : report.problems) ADD_FAILURE() << "root " << root << ": " << p;
    return report.entries;
}

// Runs `qrnl check` on a file: the whole-file check (pages claimed once, owners, usage maps, every
// index against the rows). Skips when the command is not built.
inline void expectQrnlCheckPasses(const std::string& path) {
#ifdef QRNL_BINARY_DIR
    const std::string binary = std::string(QRNL_BINARY_DIR) + "/src/qrnl";
#else
    const std::string binary = "qrnl";
#endif
    if (!std::filesystem::exists(binary)) {
        std::cout << "qrnl is not built at " << binary << "; whole-file check skipped\n";
        return;
    }
    FILE* pipe = popen((binary + " check '" + path + "' 2>&1").c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buffer[4096];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
    EXPECT_EQ(pclose(pipe), 0) << output;
}

}  // namespace write_index_test
