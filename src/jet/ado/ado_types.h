#pragma once
// The numeric vocabulary of ADO as callers see it: type codes, cursor and lock types, field
// attribute bits and schema numbers. The values are ADO's own, so code and stored settings that
// compare against them keep working.
#include <cstdint>

namespace jet::ado {

// DataTypeEnum
enum class DataType : int32_t {
    Empty = 0,
    SmallInt = 2,
    Integer = 3,
    Single = 4,
    Double = 5,
    Currency = 6,
    Date = 7,
    Boolean = 11,
    Variant = 12,
    TinyInt = 16,
    UnsignedTinyInt = 17,
    GUID = 72,
    Binary = 128,
    Char = 129,
    WChar = 130,
    Numeric = 131,
    VarChar = 200,
    LongVarChar = 201,
    VarWChar = 202,
    LongVarWChar = 203,
    VarBinary = 204,
    LongVarBinary = 205,
    UnsignedInt = 19,
};

// FieldAttributeEnum bits.
namespace fieldattr {
constexpr int32_t MayDefer = 0x2;
constexpr int32_t Updatable = 0x4;
constexpr int32_t UnknownUpdatable = 0x8;
constexpr int32_t Fixed = 0x10;
constexpr int32_t IsNullable = 0x20;
constexpr int32_t MayBeNull = 0x40;
constexpr int32_t Long = 0x80;
constexpr int32_t RowID = 0x100;
constexpr int32_t KeyColumn = 0x8000;
}  // namespace fieldattr

enum class CursorLocation : int32_t { Server = 2, Client = 3 };
enum class CursorType : int32_t { ForwardOnly = 0, Keyset = 1, Dynamic = 2, Static = 3 };
enum class LockType : int32_t { ReadOnly = 1, Pessimistic = 2, Optimistic = 3, BatchOptimistic = 4 };

// SchemaEnum values of the rowsets this layer supplies.
enum class Schema : int32_t {
    Columns = 4,
    ConstraintColumnUsage = 6,
    TableConstraints = 10,
    Indexes = 12,
    Procedures = 16,
    Tables = 20,
    Views = 23,
    ForeignKeys = 27,
};

// StringFormatEnum
constexpr int32_t adClipString = 2;

// The two Jet providers. 3.51 reads only Jet 3 files; 4.0 reads both.
enum class Provider { Jet351, Jet40 };

}  // namespace jet::ado
