#include "jet/index/entry_match.h"

#include <algorithm>
#include <map>

namespace jet::index {

namespace {

constexpr size_t kMaxProblems = 50;

std::string where(const RowPointer& r) { return std::to_string(r.page) + ":" + std::to_string(r.row); }

std::string hex(const Bytes& b) {
    static const char* digits = "0123456789ABCDEF";
    std::string s;
    for (uint8_t x : b) {
        s += digits[x >> 4];
        s += digits[x & 15];
    }
    return s;
}

}  // namespace

EntryMatchReport matchEntriesToRows(const std::vector<IndexEntry>& entries, std::vector<RowKey> rows) {
    EntryMatchReport report;
    auto problem = [&](std::string text) {
        if (report.problems.size() < kMaxProblems) report.problems.push_back(std::move(text));
    };
    std::map<RowPointer, const RowKey*> byLocation;
    for (const auto& r : rows) byLocation.emplace(r.row, &r);

    std::map<RowPointer, int> seen;
    for (const auto& e : entries) {
        auto it = byLocation.find(e.row);
        if (it == byLocation.end()) {
            problem("エントリ " + hex(e.key) + " が存在しない (または削除された) 行 " + where(e.row) + " を指しています");
            continue;
        }
        if (++seen[e.row] == 2) problem("行 " + where(e.row) + " のエントリが複数あります");
        const RowKey& row = *it->second;
        if (row.presence == Presence::Excluded) problem("行 " + where(e.row) + " は Null のみのキーなので含まれないはずです");
        if (!row.key) continue;
        ++report.keysCompared;
        if (*row.key != e.key)
            problem("行 " + where(e.row) + " のキーが一致しません: インデックス " + hex(e.key) + ", 行の値から " + hex(*row.key));
    }
    for (const auto& r : rows)
        if (r.presence == Presence::Required && !seen.count(r.row)) problem("行 " + where(r.row) + " がインデックスにありません");
    return report;
}

}  // namespace jet::index
