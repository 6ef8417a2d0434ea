// Indexed point lookups on the 200,000-row Orders table: how many index pages one lookup reads
// and how long it takes, through the primary key (OrderID) and the CustomerCode text index.
#include <chrono>
#include <cstdio>
#include <random>
#include <string>

#include "jet/index/index_cursor.h"
#include "jet/index/index_keys.h"
#include "jet/index/pager_page_source.h"
#include "jet/catalog/database.h"

namespace {

const jet::RealIndex* indexOn(const jet::TableDef& def, const std::string& column) {
    int position = def.findColumn(column);
    for (const auto& r : def.realIndexes)
        if (r.columns.size() == 1 && r.columns[0].columnIndex == position) return &r;
    return nullptr;
}

struct Stats {
    uint64_t lookups = 0, found = 0, pages = 0, maxPages = 0;
    double seconds = 0;
};

template <typename MakeValue>
Stats run(jet::Database& db, const jet::TableDef& def, const jet::RealIndex& index, int count, MakeValue makeValue) {
    auto layout = jet::index::keyLayoutFor(def, index, db.format().version);
    jet::index::PagerPageSource source(db.pager(), db.format().version);
    Stats s;
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < count; ++i) {
        auto key = jet::index::encodeKey(layout->columns, std::vector<jet::Value>{makeValue(i)});
        if (!key.isOk()) continue;
        jet::index::IndexCursor cursor(source, index.firstPage);
        const bool on = cursor.seek(*key);
        if (!cursor.status().isOk()) continue;
        ++s.lookups;
        if (on && cursor.entry().key == *key) ++s.found;
        s.pages += cursor.pagesRead();
        s.maxPages = std::max<uint64_t>(s.maxPages, cursor.pagesRead());
    }
    s.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return s;
}

void print(const char* name, const Stats& s) {
    std::printf("%-22s %7llu lookups  %7llu found  %.2f pages/lookup (max %llu)  %.1f us/lookup\n", name,
                (unsigned long long)s.lookups, (unsigned long long)s.found, s.lookups ? double(s.pages) / s.lookups : 0.0,
                (unsigned long long)s.maxPages, s.lookups ? s.seconds * 1e6 / s.lookups : 0.0);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_lookup big_orders_200k.mdb [lookups]\n");
        return 2;
    }
    const int count = argc > 2 ? std::stoi(argv[2]) : 20000;
    auto db = jet::Database::open(argv[1]);
    if (!db.isOk()) {
        std::fprintf(stderr, "%s\n", db.error().description.c_str());
        return 1;
    }
    auto def = (*db)->tableDef("Orders");
    if (!def.isOk()) {
        std::fprintf(stderr, "%s\n", def.error().description.c_str());
        return 1;
    }
    const jet::RealIndex* byId = indexOn(*def, "OrderID");
    const jet::RealIndex* byCustomer = indexOn(*def, "CustomerCode");
    if (!byId || !byCustomer) {
        std::fprintf(stderr, "Orders has no index on OrderID or CustomerCode\n");
        return 1;
    }
    std::mt19937 random(42);
    std::uniform_int_distribution<int32_t> ids(1, 200000);
    print("OrderID (Long)", run(**db, *def, *byId, count, [&](int) { return jet::Value::longInt(ids(random)); }));

    // Customer codes as they occur in the table, so most lookups hit.
    std::vector<jet::Value> codes;
    jet::TableCursor rows = (*db)->openCursor(*def);
    const int codeColumn = def->findColumn("CustomerCode");
    for (int i = 0; i < 5000 && rows.next(); ++i) codes.push_back(rows.values()[size_t(codeColumn)]);
    if (codes.empty()) return 1;
    std::uniform_int_distribution<size_t> pick(0, codes.size() - 1);
    print("CustomerCode (Text)", run(**db, *def, *byCustomer, count, [&](int) { return codes[pick(random)]; }));
    return 0;
}
