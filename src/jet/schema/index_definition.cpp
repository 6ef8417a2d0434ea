#include "jet/schema/index_definition.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "jet/catalog/database.h"
#include "jet/common/name_compare.h"
#include "jet/index/index_builder.h"
#include "jet/index/index_tree_update.h"
#include "jet/pages/usage_map_rows.h"
#include "jet/tabledef/tdef_layout.h"

namespace jet {

namespace {

// As many columns as a real index has slots for.
constexpr size_t kMaxIndexColumns = tdef_layout::kRealIndexColumnSlots;
constexpr const char* kPrimaryKeyName = "PrimaryKey";

// A name for an index the statement did not name, unique within the table.
std::string generatedIndexName(const TableDef& t, const std::vector<std::string>& columns) {
    std::string base = "Index";
    for (const auto& c : columns) base += "_" + c;
    std::string name = base;
    for (int n = 2; findLogicalIndex(t, name); ++n) name = base + "_" + std::to_string(n);
    return name;
}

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

// Gives the pages of the real index's tree and its usage map back to the free pages.
void releaseTree(Database& db, const TableDef& t, const RealIndex& gone) {
    PageAllocator& pages = db.allocator();
    IndexTree tree(db.pager(), db.format().version, t.tdefPage, gone.firstPage,
                   [] { return Result<uint32_t>(Error(err::Generic, "索引の削除中にページは要りません")); },
                   [&pages, map = gone.usedPagesPointer](uint32_t page) { return pages.release(page, {map}); });
    raiseIfFailed(tree.clear());
    raiseIfFailed(pages.release(gone.firstPage));
    removeUsageMaps(db.pager(), *db.format().descriptor, pages, {gone.usedPagesPointer});
}

}  // namespace

const LogicalIndex* findLogicalIndex(const TableDef& t, const std::string& name) {
    for (const auto& ix : t.logicalIndexes)
        if (sameName(ix.name, name)) return &ix;
    return nullptr;
}

LogicalIndex* findLogicalIndex(TableDef& t, const std::string& name) {
    return const_cast<LogicalIndex*>(findLogicalIndex(static_cast<const TableDef&>(t), name));
}

void arrangeIndexNumbers(TableDef& t) {
    std::vector<LogicalIndex*> keys, foreignKeys;
    for (auto& ix : t.logicalIndexes) (ix.isForeignKey() ? foreignKeys : keys).push_back(&ix);
    auto byNumber = [](const LogicalIndex* a, const LogicalIndex* b) { return a->number < b->number; };
    std::stable_sort(keys.begin(), keys.end(), byNumber);
    std::stable_sort(foreignKeys.begin(), foreignKeys.end(), byNumber);

    // The real indexes in their new order: under the keys first, then those only foreign-key
    // entries stand on, each group in the order it had.
    std::vector<size_t> order;
    std::vector<bool> taken(t.realIndexes.size(), false);
    for (const LogicalIndex* ix : keys) {
        size_t real = size_t(ix->realIndexNumber);
        if (real < taken.size() && !taken[real]) order.push_back(real), taken[real] = true;
    }
    for (size_t real = 0; real < taken.size(); ++real)
        if (!taken[real]) order.push_back(real);
    std::vector<int> renumbered(t.realIndexes.size());
    std::vector<RealIndex> reals;
    for (size_t at = 0; at < order.size(); ++at) {
        renumbered[order[at]] = int(at);
        reals.push_back(t.realIndexes[order[at]]);
        reals.back().number = int(at);
    }
    t.realIndexes = std::move(reals);
    for (auto& ix : t.logicalIndexes)
        if (size_t(ix.realIndexNumber) < renumbered.size()) ix.realIndexNumber = renumbered[size_t(ix.realIndexNumber)];

    int32_t next = 0;
    for (LogicalIndex* ix : keys) ix->number = next++;
    for (LogicalIndex* ix : foreignKeys) ix->number = next++;
}

PlacedIndex addIndexDefinition(TableDef& t, const IndexSpec& spec) {
    if (spec.type == index_type::Primary && t.primaryKey())
        raise(err::SyntaxError, "テーブル '" + t.name + "' には既に主キーがあります。");
    if (findLogicalIndex(t, spec.name))
        raise(err::DuplicateObject, "インデックス '" + spec.name + "' は既に存在します。");
    if (spec.columns.empty() || spec.columns.size() > kMaxIndexColumns)
        raise(err::SyntaxError, "インデックス '" + spec.name + "' の列は 1 個から 10 個までです。");

    // A key (an index that is no foreign-key entry) has a real index of its own, as readers pair
    // keys and real indexes by number; a foreign-key entry shares any tree that fits.
    const bool key = spec.type != index_type::ForeignKey;
    auto usedByKey = [&](const RealIndex& r) {
        return std::any_of(t.logicalIndexes.begin(), t.logicalIndexes.end(), [&](const LogicalIndex& ix) {
            return !ix.isForeignKey() && ix.realIndexNumber == r.number;
        });
    };
    PlacedIndex placed;
    auto shared = std::find_if(t.realIndexes.begin(), t.realIndexes.end(), [&](const RealIndex& r) {
        return sameColumns(r.columns, spec.columns) && (r.flags & kRuleFlags) == (spec.flags & kRuleFlags) &&
               !(key && usedByKey(r));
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
    ix.number = std::numeric_limits<int32_t>::max();  // after every index of its kind
    ix.realIndexNumber = placed.realIndexNumber;
    ix.type = spec.type;
    ix.columns = real.columns;
    ix.flags = real.flags;
    ix.firstIndexPage = real.firstPage;
    ix.foreignKey = spec.foreignKey;
    auto at = std::find_if(t.logicalIndexes.begin(), t.logicalIndexes.end(),
                           [&](const LogicalIndex& other) { return nameBefore(ix.name, other.name); });
    t.logicalIndexes.insert(at, std::move(ix));
    arrangeIndexNumbers(t);
    placed.realIndexNumber = findLogicalIndex(t, spec.name)->realIndexNumber;
    return placed;
}

void buildNewRealIndex(Database& db, TableDef& t, int realIndexNumber, const std::string& name) {
    RealIndex& real = t.realIndexes[size_t(realIndexNumber)];
    real.usedPagesPointer =
        addUsageMapBeside(db.pager(), *db.format().descriptor, db.allocator(), t.usedPagesPointer);
    auto built = buildIndex(db.context(), db.allocator(), t, real, name);
    raiseIfFailed(built.status());
    real.firstPage = built->rootPage;
    real.rowCount = uint32_t(built->distinctKeys);
    for (auto& logical : t.logicalIndexes)
        if (logical.realIndexNumber == real.number) logical.firstIndexPage = real.firstPage;
}

void rebuildRealIndex(Database& db, TableDef& t, int realIndexNumber, const std::string& name) {
    releaseTree(db, t, t.realIndexes[size_t(realIndexNumber)]);
    buildNewRealIndex(db, t, realIndexNumber, name);
}

std::vector<IndexColumn> indexColumnsFor(const TableDef& t, const std::vector<std::string>& names,
                                         const std::string& owner) {
    std::vector<IndexColumn> out;
    for (const auto& name : names) {
        int at = t.findColumn(name);
        if (at < 0) raise(err::SyntaxError, "制約 '" + owner + "' のフィールド '" + name + "' がテーブルにありません。");
        const ColumnDef& c = t.columns[size_t(at)];
        if (c.isLongValue())
            raise(err::SyntaxError, "メモ型と OLE オブジェクト型のフィールド '" + name + "' にはインデックスを作成できません。");
        out.push_back(IndexColumn{c.number, at, true});
    }
    return out;
}

std::optional<IndexSpec> keyConstraintIndex(const TableDef& t, const sql::ConstraintDef& c,
                                            const std::vector<std::string>& columns) {
    if (c.kind != sql::ConstraintKind::PrimaryKey && c.kind != sql::ConstraintKind::Unique) return std::nullopt;
    IndexSpec spec;
    bool primary = c.kind == sql::ConstraintKind::PrimaryKey;
    spec.name = !c.name.empty() ? c.name : primary ? std::string(kPrimaryKeyName) : generatedIndexName(t, columns);
    spec.columns = indexColumnsFor(t, columns, spec.name);
    spec.type = primary ? index_type::Primary : index_type::Normal;
    spec.flags = index_flag::Unique | (primary ? index_flag::Required : 0);
    return spec;
}

void removeIndexDefinition(Database& db, TableDef& t, const std::string& name) {
    auto logical = std::find_if(t.logicalIndexes.begin(), t.logicalIndexes.end(),
                                [&](const LogicalIndex& ix) { return sameName(ix.name, name); });
    if (logical == t.logicalIndexes.end())
        raise(err::NoSuchTable, "インデックス '" + name + "' がテーブル '" + t.name + "' にありません。");
    int real = logical->realIndexNumber;
    t.logicalIndexes.erase(logical);
    bool stillUsed = std::any_of(t.logicalIndexes.begin(), t.logicalIndexes.end(),
                                 [&](const LogicalIndex& ix) { return ix.realIndexNumber == real; });
    if (stillUsed) {
        arrangeIndexNumbers(t);
        return;
    }

    releaseTree(db, t, t.realIndexes[size_t(real)]);
    t.realIndexes.erase(t.realIndexes.begin() + real);
    for (auto& r : t.realIndexes)
        if (r.number > real) --r.number;
    for (auto& ix : t.logicalIndexes)
        if (ix.realIndexNumber > real) --ix.realIndexNumber;
    arrangeIndexNumbers(t);
}

}  // namespace jet
