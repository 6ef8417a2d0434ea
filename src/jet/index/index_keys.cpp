#include "jet/index/index_keys.h"

#include <string>

namespace jet::index {

bool IndexKeyLayout::encodable() const {
    for (const auto& c : columns)
        if (!canEncodeColumn(c)) return false;
    return true;
}

Result<IndexKeyLayout> keyLayoutFor(const TableDef& table, const RealIndex& index, JetVersion version) {
    IndexKeyLayout layout;
    for (const IndexColumn& ic : index.columns) {
        if (ic.columnIndex < 0 || size_t(ic.columnIndex) >= table.columns.size())
            return Error(err::Corrupt, "テーブル " + table.name + " のインデックスが存在しない列 " +
                                           std::to_string(ic.columnNumber) + " を指しています");
        const ColumnDef& def = table.columns[size_t(ic.columnIndex)];
        KeyColumn c;
        c.type = def.type;
        c.ascending = ic.ascending;
        c.lcid = def.sortOrder;
        c.sortOrder = textSortOrderFor(version, def.sortOrder, def.sortOrderVersion);
        c.scale = def.scale;
        layout.columns.push_back(c);
        layout.positions.push_back(ic.columnIndex);
    }
    return layout;
}

// The key grows in a buffer kept per thread and is copied out at its final size: one allocation
// a key, however many pieces it is made of, when an index is built over many rows.
Result<Bytes> keyForRow(const IndexKeyLayout& layout, const std::vector<Value>& row) {
    thread_local Bytes key;
    key.clear();
    for (size_t i = 0; i < layout.columns.size(); ++i) {
        const size_t at = size_t(layout.positions[i]);
        if (at >= row.size()) return Error(err::Generic, "行の値の数がテーブル定義と一致しません");
        Status s = appendKeyColumn(key, layout.columns[i], row[at]);
        if (!s) return s.error();
    }
    return Bytes(key.begin(), key.end());
}

std::string unencodableReason(const TableDef& table, const IndexKeyLayout& layout) {
    for (size_t i = 0; i < layout.columns.size(); ++i) {
        if (canEncodeColumn(layout.columns[i])) continue;
        const ColumnDef& column = table.columns[size_t(layout.positions[i])];
        if (column.isText())
            return "列 '" + column.name + "' の並べ替え順序 (LCID " + std::to_string(column.sortOrder) +
                   ") のキーを作成できません";
        return "列 '" + column.name + "' の型はインデックス キーにできません";
    }
    return "キーを作成できません";
}

IndexRules indexRulesOf(const TableDef& table, const RealIndex& index) {
    bool primary = false;
    for (const auto& logical : table.logicalIndexes)
        primary = primary || (logical.realIndexNumber == index.number && logical.isPrimary());
    const bool plausible = (index.flags & ~uint8_t(0x8B)) == 0;
    return IndexRules{primary || (plausible && index.isUnique()), plausible && index.ignoresNulls(),
                      primary || (plausible && index.isRequired())};
}

Result<RowIndexEntry> rowIndexEntry(const IndexKeyLayout& layout, bool ignoresNulls, const std::string& indexName,
                                    const std::vector<Value>& row, RowLocation loc) {
    RowIndexEntry out;
    bool allNull = true;
    for (int p : layout.positions) {
        if (size_t(p) >= row.size()) return Error(err::Generic, "行の値の数がテーブル定義と一致しません");
        const bool null = row[size_t(p)].isNull();
        allNull = allNull && null;
        out.anyNull = out.anyNull || null;
    }
    if (allNull && ignoresNulls) return out;
    auto key = keyForRow(layout, row);
    if (!key.isOk()) return Error(key.error().number, "インデックス '" + indexName + "': " + key.error().description);
    if (loc.page > 0xFFFFFF || loc.row > 0xFF)
        return Error(err::Generic, "行の位置 " + std::to_string(loc.page) + ":" + std::to_string(loc.row) +
                                       " はインデックスに記録できません");
    out.present = true;
    out.entry.key = std::move(*key);
    out.entry.row = RowPointer{loc.page, uint8_t(loc.row)};
    return out;
}

std::string indexNamesOf(const TableDef& table, const RealIndex& index) {
    std::string names;
    for (const auto& logical : table.logicalIndexes) {
        if (logical.realIndexNumber != index.number) continue;
        if (!names.empty()) names += ", ";
        names += logical.name;
    }
    return names.empty() ? "#" + std::to_string(index.number) : names;
}

}  // namespace jet::index
