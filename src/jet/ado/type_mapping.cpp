#include "jet/ado/type_mapping.h"

#include "jet/common/column_types.h"

namespace jet::ado {
namespace {

// The 4.0 provider speaks Unicode; the 3.51 provider hands text out in the file's code page.
DataType textType(const ColumnShape& c, Provider p) {
    if (p == Provider::Jet351) return c.fixedLength ? DataType::Char : DataType::VarChar;
    return c.fixedLength ? DataType::WChar : DataType::VarWChar;
}

bool isVariableLength(const ColumnShape& c) {
    switch (c.type) {
        case ColumnType::Text:
        case ColumnType::Binary:
            return !c.fixedLength;
        case ColumnType::Memo:
        case ColumnType::OLE:
            return true;
        default:
            return false;
    }
}

}  // namespace

DataType adoTypeOf(const ColumnShape& c, Provider p) {
    switch (c.type) {
        case ColumnType::Boolean: return DataType::Boolean;
        case ColumnType::Byte: return DataType::UnsignedTinyInt;
        case ColumnType::Integer: return DataType::SmallInt;
        case ColumnType::Long: return DataType::Integer;
        case ColumnType::Currency: return DataType::Currency;
        case ColumnType::Single: return DataType::Single;
        case ColumnType::Double: return DataType::Double;
        case ColumnType::DateTime: return DataType::Date;
        case ColumnType::Binary: return c.fixedLength ? DataType::Binary : DataType::VarBinary;
        case ColumnType::Text: return textType(c, p);
        case ColumnType::OLE: return DataType::LongVarBinary;
        case ColumnType::Memo: return p == Provider::Jet351 ? DataType::LongVarChar : DataType::LongVarWChar;
        case ColumnType::Guid: return DataType::GUID;
        case ColumnType::Numeric: return DataType::Numeric;
        default: return DataType::Variant;
    }
}

int32_t definedSizeOf(const ColumnShape& c, Provider p) {
    switch (c.type) {
        // The provider's own sizes for these, not the widths the file stores.
        case ColumnType::Boolean: return 2;
        case ColumnType::Numeric: return 19;
        case ColumnType::Text:
        case ColumnType::Binary: return c.maxLength;
        case ColumnType::OLE: return 1073741823;
        // Jet 4 keeps long text as UCS-2, so the character limit is half the byte limit.
        case ColumnType::Memo: return p == Provider::Jet351 ? 1073741823 : 536870910;
        default: return static_cast<int32_t>(fixedWidthOf(c.type));
    }
}

int32_t attributesOf(const ColumnShape& c) {
    int32_t a = 0;
    if (c.updatable && !c.autoNumber) a |= fieldattr::Updatable;
    if (!isVariableLength(c)) a |= fieldattr::Fixed;
    if (c.nullable) a |= fieldattr::IsNullable | fieldattr::MayBeNull;
    if (isLongValueType(c.type)) a |= fieldattr::Long | fieldattr::MayDefer;
    return a;
}

int32_t dbTypeOf(const ColumnShape& c, Provider p) {
    constexpr int32_t dbtypeBytes = 128, dbtypeStr = 129, dbtypeWStr = 130;
    switch (c.type) {
        case ColumnType::Text:
        case ColumnType::Memo:
            return p == Provider::Jet351 ? dbtypeStr : dbtypeWStr;
        case ColumnType::Binary:
        case ColumnType::OLE:
            return dbtypeBytes;
        default:
            return static_cast<int32_t>(adoTypeOf(c, p));
    }
}

int32_t octetLengthOf(const ColumnShape& c, Provider p) {
    int32_t size = definedSizeOf(c, p);
    bool wide = p == Provider::Jet40 && (c.type == ColumnType::Text || c.type == ColumnType::Memo);
    return wide ? size * 2 : size;
}

int32_t numericPrecisionOf(const ColumnShape& c) {
    switch (c.type) {
        case ColumnType::Byte: return 3;
        case ColumnType::Integer: return 5;
        case ColumnType::Long: return 10;
        case ColumnType::Currency: return 19;
        case ColumnType::Single: return 7;
        case ColumnType::Double: return 15;
        case ColumnType::Numeric: return c.precision;
        default: return 0;
    }
}

bool hasCharacterLength(const ColumnShape& c) {
    switch (c.type) {
        case ColumnType::Text:
        case ColumnType::Binary:
        case ColumnType::Memo:
        case ColumnType::OLE:
            return true;
        default:
            return false;
    }
}

}  // namespace jet::ado
