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

Result<Bytes> keyForRow(const IndexKeyLayout& layout, const std::vector<Value>& row) {
    Bytes key;
    for (size_t i = 0; i < layout.columns.size(); ++i) {
        const size_t at = size_t(layout.positions[i]);
        if (at >= row.size()) return Error(err::Generic, "行の値の数がテーブル定義と一致しません");
        Status s = appendKeyColumn(key, layout.columns[i], row[at]);
        if (!s) return s.error();
    }
    return key;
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
