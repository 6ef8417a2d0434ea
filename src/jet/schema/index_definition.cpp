#include "jet/schema/index_definition.h"

#include <algorithm>
#include <vector>

#include "jet/catalog/database.h"
#include "jet/common/name_compare.h"
#include "jet/index/index_page.h"
#include "jet/index/index_page_writer.h"

namespace jet {

namespace {

constexpr size_t kMaxIndexColumns = 10;

bool sameColumns(const std::vector<IndexColumn>& a, const std::vector<IndexColumn>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const IndexColumn& x, const IndexColumn& y) {
        return x.columnNumber == y.columnNumber && x.ascending == y.ascending;
    });
}

// Access keeps logical indexes ordered by name, ignoring case.
bool nameBefore(const std::string& a, const std::string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        auto up = [](char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; };
        return static_cast<unsigned char>(up(x)) < static_cast<unsigned char>(up(y));
    });
}

constexpr uint8_t kRuleFlags = index_flag::Unique | index_flag::IgnoreNulls | index_flag::Required;

}  // namespace

const LogicalIndex* findLogicalIndex(const TableDef& t, const std::string& name) {
    for (const auto& ix : t.logicalIndexes)
        if (sameName(ix.name, name)) return &ix;
    return nullptr;
}

PlacedIndex addIndexDefinition(TableDef& t, const IndexSpec& spec) {
    if (spec.type == index_type::Primary && t.primaryKey())
        raise(err::SyntaxError, "テーブル '" + t.name + "' には既に主キーがあります。");
    if (findLogicalIndex(t, spec.name))
        raise(err::DuplicateObject, "インデックス '" + spec.name + "' は既に存在します。");
    if (spec.columns.empty() || spec.columns.size() > kMaxIndexColumns)
        raise(err::SyntaxError, "インデックス '" + spec.name + "' の列は 1 個から 10 個までです。");

    PlacedIndex placed;
    auto shared = std::find_if(t.realIndexes.begin(), t.realIndexes.end(), [&](const RealIndex& r) {
        return sameColumns(r.columns, spec.columns) && (r.flags & kRuleFlags) == (spec.flags & kRuleFlags);
    });
    if (shared != t.realIndexes.end()) {
        placed.realIndexNumber = shared->number;
    } else {
        RealIndex r;
        r.number = int(t.realIndexes.size());
        r.columns = spec.columns;
        r.flags = spec.flags;
        t.realIndexes.push_back(r);
        placed.realIndexNumber = r.number;
        placed.newRealIndex = true;
    }
    const RealIndex& real = t.realIndexes[size_t(placed.realIndexNumber)];

    LogicalIndex ix;
    ix.name = spec.name;
    ix.number = 0;
    for (const auto& other : t.logicalIndexes) ix.number = std::max(ix.number, other.number + 1);
    ix.realIndexNumber = placed.realIndexNumber;
    ix.type = spec.type;
    ix.columns = real.columns;
    ix.flags = real.flags;
    ix.firstIndexPage = real.firstPage;
    ix.foreignKey = spec.foreignKey;
    auto at = std::find_if(t.logicalIndexes.begin(), t.logicalIndexes.end(),
                           [&](const LogicalIndex& other) { return nameBefore(ix.name, other.name); });
    t.logicalIndexes.insert(at, std::move(ix));
    return placed;
}

uint32_t createEmptyIndexTree(Database& db, uint32_t tdefPage, uint32_t mapPointer) {
    auto page = db.allocator().allocate();
    if (!page.isOk()) raise(page.error());
    auto bytes = db.pager().beginChange(*page);
    if (!bytes.isOk()) raise(bytes.error());
    index::IndexPage leaf;
    leaf.number = *page;
    leaf.kind = index::IndexPageKind::Leaf;
    raiseIfFailed(encodeIndexPage(leaf, tdefPage, db.format().version, {*bytes, db.format().pageSize}));
    db.allocator().listInUsageMap(mapPointer, *page);
    return *page;
}

}  // namespace jet
