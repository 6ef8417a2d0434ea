#pragma once
// Field and Fields of a recordset: the column metadata ADO reports and the value of the current row.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "jet/ado/ado_types.h"
#include "jet/ado/column_shape.h"
#include "jet/common/error.h"
#include "jet/common/value.h"

namespace jet::ado {

class Recordset;

struct FieldInfo {
    std::string name;
    DataType type = DataType::VarWChar;
    int32_t definedSize = 0;
    int32_t attributes = 0;
    uint8_t precision = 0;
    uint8_t numericScale = 0;

    static FieldInfo fromColumn(const ColumnShape& column, Provider provider);
};

class Field {
public:
    Field(Recordset* owner, size_t index, FieldInfo info) : owner_(owner), index_(index), info_(std::move(info)) {}

    const std::string& Name() const { return info_.name; }
    DataType Type() const { return info_.type; }
    int32_t DefinedSize() const { return info_.definedSize; }
    int32_t Attributes() const { return info_.attributes; }
    uint8_t Precision() const { return info_.precision; }
    uint8_t NumericScale() const { return info_.numericScale; }
    bool acceptsNull() const { return (info_.attributes & fieldattr::IsNullable) != 0; }

    // The value in the current row; the ADO "no current record" error at BOF or EOF. The value
    // lives in the recordset until it moves or closes.
    Result<const jet::Value*> Value() const;
    // Writes the value of the row being added (after AddNew) or of the current row.
    Status setValue(jet::Value v);

private:
    Recordset* owner_;
    size_t index_;
    FieldInfo info_;
};

class Fields {
public:
    int32_t Count() const { return static_cast<int32_t>(items_.size()); }
    // A field by position or by name (compared without regard to case); the ADO "item not found"
    // error for a position out of range or an unknown name.
    Result<Field*> Item(int32_t index);
    Result<const Field*> Item(int32_t index) const;
    Result<Field*> Item(std::string_view name);
    Result<const Field*> Item(std::string_view name) const;
    // nullptr when no field has that name (compared without regard to case).
    const Field* find(std::string_view name) const;
    int32_t indexOf(std::string_view name) const;  // -1 when missing

    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

private:
    friend class Recordset;
    std::vector<Field> items_;
};

}  // namespace jet::ado
