#include "jet/schema/index_references.h"

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>

#include "jet/catalog/database.h"
#include "jet/schema/definition_statement.h"
#include "jet/schema/index_definition.h"
#include "jet/tabledef/table_def.h"

namespace jet {

namespace {

// Points the entries of `t` that name an index of the table at `page` at its new number.
bool follow(TableDef& t, uint32_t page, const std::map<int32_t, int32_t>& moved,
            const std::function<bool(const LogicalIndex&)>& applies) {
    bool changed = false;
    for (auto& ix : t.logicalIndexes) {
        if (!ix.foreignKey || ix.foreignKey->relatedTablePage != page || !applies(ix)) continue;
        auto to = moved.find(ix.foreignKey->relatedIndexNumber);
        if (to == moved.end()) continue;
        ix.foreignKey->relatedIndexNumber = to->second;
        changed = true;
    }
    return changed;
}

std::string tableNameAt(Database& db, uint32_t page) {
    for (const auto& e : db.catalog().entries())
        if (e.isTable() && e.tdefPage() == page) return e.name;
    return {};
}

}  // namespace

void followRenumberedIndexes(Database& db, TableDef& t) {
    // A table without foreign-key entries names no partner (and a new one is not on disk yet).
    if (std::none_of(t.logicalIndexes.begin(), t.logicalIndexes.end(),
                     [](const LogicalIndex& ix) { return ix.foreignKey.has_value(); }))
        return;
    auto before = db.tableDefAt(t.tdefPage, t.name);
    if (!before.isOk()) raise(before.error());

    std::map<int32_t, int32_t> moved;
    std::set<uint32_t> partners;
    for (const auto& old : before->logicalIndexes) {
        if (!old.foreignKey) continue;
        const LogicalIndex* now = findLogicalIndex(t, old.name);
        if (!now || now->number == old.number) continue;
        moved[old.number] = now->number;
        if (old.foreignKey->relatedTablePage != t.tdefPage) partners.insert(old.foreignKey->relatedTablePage);
    }
    if (moved.empty()) return;

    follow(t, t.tdefPage, moved, [&](const LogicalIndex& ix) { return findLogicalIndex(*before, ix.name) != nullptr; });
    for (uint32_t page : partners) {
        auto partner = db.tableDefAt(page, tableNameAt(db, page));
        if (!partner.isOk()) raise(partner.error());
        if (follow(*partner, t.tdefPage, moved, [](const LogicalIndex&) { return true; })) writeDefinition(db, *partner);
    }
}

}  // namespace jet
