#include "jet/tabledef/table_def.h"

#include "jet/common/name_compare.h"

namespace jet {

int TableDef::findColumn(std::string_view columnName) const {
    for (size_t i = 0; i < columns.size(); ++i)
        if (sameName(columns[i].name, columnName)) return int(i);
    return -1;
}

const LogicalIndex* TableDef::primaryKey() const {
    for (const auto& ix : logicalIndexes)
        if (ix.isPrimary()) return &ix;
    return nullptr;
}

}  // namespace jet
