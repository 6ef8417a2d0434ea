#include "jet/check/table_index_check.h"

#include <map>

#include "jet/index/entry_match.h"
#include "jet/index/index_keys.h"
#include "jet/index/pager_page_source.h"
#include "jet/index/tree_check.h"
#include "jet/pages/data_page.h"
#include "jet/pages/usage_map.h"

namespace jet::index {

namespace {

// Jet only ever sets the bits 0x01 (unique), 0x02 (ignore Nulls), 0x08 (required) and 0x80 of an
// index's flags; any other bit means the byte was not taken from where the flags are, and then
// the Null handling cannot be judged from it.
bool flagsPlausible(uint8_t flags) { return (flags & ~uint8_t(0x8B)) == 0; }

Presence presenceOf(const RealIndex& index, bool keyAllNull) {
    if (!keyAllNull) return Presence::Required;
    if (!flagsPlausible(index.flags)) return Presence::Either;
    return index.ignoresNulls() ? Presence::Excluded : Presence::Required;
}

bool allNull(const IndexKeyLayout& layout, const std::vector<Value>& row) {
    for (int p : layout.positions)
        if (!row[size_t(p)].isNull()) return false;
    return true;
}

// A row that grew too big for its page moved elsewhere and left a pointer behind; indexes keep
// pointing at the pointer's slot (the row's home). Maps each moved row's place to its home.
Result<std::map<RowPointer, RowPointer>> movedRowHomes(Database& db, const TableDef& table) {
    return guarded([&] {
        std::map<RowPointer, RowPointer> homes;
        const FormatDescriptor& format = *db.format().descriptor;
        for (uint32_t number : readUsageMap(db.pager(), format, table.usedPagesPointer)) {
            PageRef page = db.pager().get(number);
            if (!DataPage::isOwnedBy(page.view(), format, table.tdefPage)) continue;
            DataPage data(page.view(), format);
            for (uint16_t r = 0; r < data.rowCount(); ++r) {
                RowSlot slot = data.slot(r);
                if (!slot.overflow || slot.deleted) continue;
                DataPointer target = DataPointer::fromRaw(data.rowBytes(slot).u32(0));
                homes[RowPointer{target.page, target.row}] = RowPointer{number, uint8_t(r)};
            }
        }
        return homes;
    });
}

}  // namespace

Result<TableCheckResult> checkTable(Database& db, const TableDef& table, bool readAllColumns) {
    const JetVersion version = db.format().version;
    TableCheckResult out;
    std::vector<IndexCheckResult>& results = out.indexes;
    results.resize(table.realIndexes.size());
    std::vector<std::optional<IndexKeyLayout>> layouts;
    std::vector<std::vector<RowKey>> rowKeys(table.realIndexes.size());
    std::vector<bool> wanted(table.columns.size(), false);

    for (size_t i = 0; i < table.realIndexes.size(); ++i) {
        const RealIndex& real = table.realIndexes[i];
        results[i].name = indexNamesOf(table, real);
        results[i].rootPage = real.firstPage;
        auto layout = keyLayoutFor(table, real, version);
        if (!layout.isOk()) {
            results[i].problems.push_back(layout.error().description);
            layouts.emplace_back();
            continue;
        }
        results[i].keysEncodable = layout->encodable();
        for (int p : layout->positions) wanted[size_t(p)] = true;
        layouts.emplace_back(std::move(*layout));
    }
    auto homes = movedRowHomes(db, table);
    if (!homes.isOk()) return homes.error();
    TableCursor cursor = db.openCursor(table);
    if (!readAllColumns) cursor.setWantedColumns(wanted);
    while (cursor.next()) {
        ++out.rows;
        RowPointer at{cursor.location().page, uint8_t(cursor.location().row)};
        if (auto home = homes->find(at); home != homes->end()) at = home->second;
        for (size_t i = 0; i < layouts.size(); ++i) {
            if (!layouts[i]) continue;
            RowKey rk;
            rk.row = at;
            rk.presence = presenceOf(table.realIndexes[i], allNull(*layouts[i], cursor.values()));
            if (results[i].keysEncodable) {
                auto key = keyForRow(*layouts[i], cursor.values());
                // A value outside what the encoder knows is checked by its position only.
                if (key.isOk()) rk.key = std::move(*key);
                else if (key.error().number != err::NotSupported && results[i].problems.size() < 50)
                    results[i].problems.push_back("行 " + std::to_string(at.page) + ":" + std::to_string(at.row) +
                                                  " のキーを作成できません: " + key.error().description);
            }
            rowKeys[i].push_back(std::move(rk));
        }
    }
    if (!cursor.status()) return cursor.status().error();

    PagerPageSource source(db.pager(), version);
    for (size_t i = 0; i < table.realIndexes.size(); ++i) {
        IndexCheckResult& r = results[i];
        IndexTreeReport tree = checkIndexTree(source, table.realIndexes[i].firstPage);
        r.entries = tree.entries.size();
        r.pages = std::move(tree.pages);
        r.problems.insert(r.problems.end(), tree.problems.begin(), tree.problems.end());
        if (!layouts[i]) continue;
        EntryMatchReport match = matchEntriesToRows(tree.entries, std::move(rowKeys[i]));
        r.keysCompared = match.keysCompared;
        r.problems.insert(r.problems.end(), match.problems.begin(), match.problems.end());
    }
    return out;
}

}  // namespace jet::index
