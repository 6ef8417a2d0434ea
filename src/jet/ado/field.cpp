#include "jet/ado/field.h"

#include "jet/ado/ado_errors.h"
#include "jet/ado/names.h"
#include "jet/ado/recordset.h"
#include "jet/ado/type_mapping.h"

namespace jet::ado {
FieldInfo FieldInfo::fromColumn(const ColumnShape& column, Provider provider) {
    FieldInfo f;
    f.name = column.name;
    f.type = adoTypeOf(column, provider);
    f.definedSize = definedSizeOf(column, provider);
    f.attributes = attributesOf(column);
    f.precision = static_cast<uint8_t>(numericPrecisionOf(column));
    f.numericScale = column.type == ColumnType::Numeric ? column.scale : 0;
    return f;
}

Result<const jet::Value*> Field::Value() const { return owner_->currentValue(index_); }

Status Field::setValue(jet::Value v) { return owner_->writeValue(index_, std::move(v)); }

Result<Field*> Fields::Item(int32_t index) {
    if (index < 0 || index >= Count()) return itemNotFound();
    return &items_[static_cast<size_t>(index)];
}

Result<const Field*> Fields::Item(int32_t index) const {
    if (index < 0 || index >= Count()) return itemNotFound();
    return &items_[static_cast<size_t>(index)];
}

Result<Field*> Fields::Item(std::string_view name) { return Item(indexOf(name)); }

Result<const Field*> Fields::Item(std::string_view name) const { return Item(indexOf(name)); }

const Field* Fields::find(std::string_view name) const {
    int32_t i = indexOf(name);
    return i < 0 ? nullptr : &items_[static_cast<size_t>(i)];
}

int32_t Fields::indexOf(std::string_view name) const {
    for (size_t i = 0; i < items_.size(); ++i)
        if (namesEqual(items_[i].Name(), name)) return static_cast<int32_t>(i);
    return -1;
}

}  // namespace jet::ado
