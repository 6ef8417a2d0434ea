#pragma once
// Where MSysObjects keeps each field of an object, by name (the columns differ a little between
// versions), and its integer fields read whatever their stored width; shared by the catalog's
// reader and its writer.
#include <cstdint>
#include <vector>

#include "jet/common/value.h"
#include "jet/tabledef/table_def.h"

namespace jet {

struct CatalogColumns {
    int id, parentId, name, type, flags, dateCreate, dateUpdate, owner, lvProp, database, connect, foreignName;
    explicit CatalogColumns(const TableDef& t)
        : id(t.findColumn("Id")),
          parentId(t.findColumn("ParentId")),
          name(t.findColumn("Name")),
          type(t.findColumn("Type")),
          flags(t.findColumn("Flags")),
          dateCreate(t.findColumn("DateCreate")),
          dateUpdate(t.findColumn("DateUpdate")),
          owner(t.findColumn("Owner")),
          lvProp(t.findColumn("LvProp")),
          database(t.findColumn("Database")),
          connect(t.findColumn("Connect")),
          foreignName(t.findColumn("ForeignName")) {}
};

// A Byte, Integer or Long field as a number; 0 for a missing column or another kind of value.
inline int64_t integerField(const std::vector<Value>& row, int col) {
    if (col < 0) return 0;
    const Value& v = row[size_t(col)];
    switch (v.kind()) {
        case ValueKind::Byte: return v.asByte();
        case ValueKind::Integer: return v.asInteger();
        case ValueKind::Long: return v.asLong();
        default: return 0;
    }
}

}  // namespace jet
