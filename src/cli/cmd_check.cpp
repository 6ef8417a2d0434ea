// qrnl check FILE [--password P]: reads every page, every row, every long value and every index
// entry of every table and reports what does not agree: index entries for missing rows, rows
// missing from an index, keys out of order or not matching the row's values, pages claimed twice
// or by the wrong table, pages in use that the file's map of free pages calls free. Exit status 1
// when anything was found, 0 with an "OK" summary otherwise.
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "cli/command.h"
#include "cli/engine_message_english.h"
#include "cli/open_database.h"
#include "jet/check/table_index_check.h"
#include "jet/pages/data_page.h"
#include "jet/pages/usage_map.h"
#include "jet/catalog/database.h"

namespace {

class CheckRun {
public:
    explicit CheckRun(jet::Database& db) : db_(db) {}

    int run() {
        readEveryPage();
        for (const jet::CatalogEntry* t : db_.catalog().tables(true)) checkTable(*t);
        checkNothingInUseIsFree();
        return report();
    }

private:
    void problem(const std::string& where, const std::string& what) {
        ++problemCount_;
        std::cout << "NG " << where << ": " << what << "\n";
    }

    void readEveryPage() {
        jet::Pager& pager = db_.pager();
        for (uint32_t n = 1; n < pager.pageCount(); ++n) {
            auto page = pager.read(n);
            if (!page.isOk()) problem("ページ " + std::to_string(n), page.error().description);
        }
        pages_ = pager.pageCount();
    }

    // Each page belongs to at most one table, index or long-value column.
    void claim(uint32_t page, const std::string& owner) {
        auto [it, fresh] = owners_.emplace(page, owner);
        if (!fresh && it->second != owner) problem("ページ " + std::to_string(page), it->second + " と " + owner + " の両方が使っています");
    }

    void checkUsageMap(const jet::TableDef& def, const std::string& where) {
        auto pages = jet::guarded([&] { return jet::readUsageMap(db_.pager(), *db_.format().descriptor, def.usedPagesPointer); });
        if (!pages.isOk()) {
            problem(where, "使用ページ マップを読めません: " + pages.error().description);
            return;
        }
        for (uint32_t n : *pages) {
            auto page = db_.pager().read(n);
            if (!page.isOk()) continue;  // already reported by the page scan
            jet::DataPage data(page->view(), *db_.format().descriptor);
            if (page->type() != jet::page_type::Data) continue;  // a page freed since; Jet leaves the bit
            if (data.owner() == def.tdefPage) claim(n, where);
            else
                problem(where, "使用ページ マップのデータ ページ " + std::to_string(n) + " は別のテーブル (" +
                                   std::to_string(data.owner()) + ") のものです");
        }
    }

    void checkIndexPages(const jet::TableDef& def, const std::string& where, const jet::index::IndexCheckResult& index) {
        for (uint32_t n : index.pages) {
            auto page = db_.pager().read(n);
            if (!page.isOk()) continue;
            const uint32_t owner = page->view().u32(4);
            if (owner != def.tdefPage)
                problem(where + " [" + index.name + "]", "インデックス ページ " + std::to_string(n) + " の所有者が別のテーブル (" + std::to_string(owner) + ") です");
            claim(n, where + " [" + index.name + "]");
        }
    }

    // A page the global map marks free may be handed out again, by Access as by us: none of the
    // pages the tables and indexes use may be marked so.
    void checkNothingInUseIsFree() {
        auto freePages = jet::guarded([&] { return jet::readUsageMap(db_.pager(), *db_.format().descriptor, jet::usage_map::kGlobalMapPointer); });
        if (!freePages.isOk()) {
            problem("空きページ マップ", freePages.error().description);
            return;
        }
        for (uint32_t n : *freePages)
            if (auto owner = owners_.find(n); owner != owners_.end())
                problem("ページ " + std::to_string(n), owner->second + " が使っていますが、空きページとして記録されています");
    }

    void checkTable(const jet::CatalogEntry& entry) {
        const std::string where = "テーブル " + entry.name;
        auto def = db_.tableDefAt(entry.tdefPage(), entry.name);
        if (!def.isOk()) {
            problem(where, def.error().description);
            return;
        }
        ++tables_;
        for (uint32_t p : def->tdefPages) claim(p, where + " (定義)");
        checkUsageMap(*def, where);
        auto result = jet::index::checkTable(db_, *def, /*readAllColumns=*/true);
        if (!result.isOk()) {
            problem(where, result.error().description);
            return;
        }
        rows_ += result->rows;
        // Jet does not keep the row count of its own system tables current, only of user tables.
        if (!entry.isSystem() && result->rows != def->rowCount)
            problem(where, "行数 " + std::to_string(result->rows) + " が定義の行数 " + std::to_string(def->rowCount) + " と違います");
        for (const auto& index : result->indexes) {
            ++indexes_;
            entries_ += index.entries;
            keysCompared_ += index.keysCompared;
            if (!index.keysEncodable) ++indexesNotEncodable_;
            for (const auto& p : index.problems) problem(where + " [" + index.name + "]", p);
            checkIndexPages(*def, where, index);
        }
    }

    int report() {
        std::cout << tables_ << " テーブル, " << rows_ << " 行, " << indexes_ << " インデックス (" << entries_ << " エントリ, "
                  << keysCompared_ << " キーを行の値と照合";
        if (indexesNotEncodable_) std::cout << ", 並べ替え順序が未対応のため位置のみ照合: " << indexesNotEncodable_;
        std::cout << "), " << pages_ << " ページ\n";
        if (problemCount_ == 0) {
            std::cout << "OK\n";
            return 0;
        }
        std::cout << problemCount_ << " 件の問題があります\n";
        return 1;
    }

    jet::Database& db_;
    std::map<uint32_t, std::string> owners_;
    uint64_t problemCount_ = 0, tables_ = 0, rows_ = 0, indexes_ = 0, entries_ = 0, keysCompared_ = 0;
    uint64_t indexesNotEncodable_ = 0, pages_ = 0;
};

int runCheck(const qrnl::CommandArgs& args) {
    if (args.positional.size() != 1) return qrnl::usageError(args);
    auto db = qrnl::openDatabase(args, args.positional[0]);
    if (!db.isOk()) {
        std::cerr << "qrnl: " << qrnl::engineMessage(db.error()) << "\n";
        return 1;
    }
    // Held for the whole command: another program's commit waits, so one state is read throughout.
    auto reading = (*db)->holdForReading();
    if (!reading.isOk()) {
        std::cerr << "qrnl: " << qrnl::engineMessage(reading.error()) << "\n";
        return 1;
    }
    return CheckRun(**db).run();
}

const qrnl::RegisterCommand registered{qrnl::Command{"check", "check FILE", {}, runCheck,
    {"ページ、行、索引の整合を調べる", "verify pages, rows, long values and indexes"}, {}, std::vector<std::string>{}}};

}  // namespace
