#include "jet/write/row_rules.h"

#include <cctype>

#include "jet/common/column_types.h"
#include "jet/expr/conversions.h"
#include "jet/expr/value_ops_errors.h"
#include "jet/write/row_rules_errors.h"

namespace jet {

namespace {

bool propertyIsTrue(const PropertyBlock* block, const char* name) {
    const Property* p = block ? block->find(name) : nullptr;
    if (!p) return false;
    if (p->value.kind() == ValueKind::Boolean) return p->value.asBoolean();
    return false;
}

std::string propertyText(const PropertyBlock* block, const char* name) {
    const Property* p = block ? block->find(name) : nullptr;
    if (!p || p->value.kind() != ValueKind::Text) return {};
    return p->value.asText();
}

// Text as a byte array: its UTF-16 code units, low byte first, as the variant conversion gives.
Bytes utf16Bytes(std::string_view utf8) {
    Bytes out;
    auto put = [&](uint32_t unit) {
        out.push_back(static_cast<uint8_t>(unit & 0xFF));
        out.push_back(static_cast<uint8_t>(unit >> 8));
    };
    for (size_t i = 0; i < utf8.size();) {
        auto c = static_cast<unsigned char>(utf8[i]);
        uint32_t cp = c;
        size_t n = 1;
        if (c >= 0xF0) cp = c & 0x07, n = 4;
        else if (c >= 0xE0) cp = c & 0x0F, n = 3;
        else if (c >= 0xC0) cp = c & 0x1F, n = 2;
        for (size_t k = 1; k < n && i + k < utf8.size(); ++k) cp = cp << 6 | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        i += n;
        if (cp >= 0x10000) {
            cp -= 0x10000;
            put(0xD800 + (cp >> 10));
            put(0xDC00 + (cp & 0x3FF));
        } else {
            put(cp);
        }
    }
    return out;
}

unsigned __int128 pow10(int n) {
    unsigned __int128 p = 1;
    while (n-- > 0) p *= 10;
    return p;
}

// A decimal brought to the column's scale (rounding half away from zero) and checked against its
// precision.
Result<Value> fitDecimal(DecimalValue d, const ColumnDef& column) {
    if (d.scale > column.scale) {
        unsigned __int128 divisor = pow10(d.scale - column.scale);
        unsigned __int128 q = d.magnitude / divisor, r = d.magnitude % divisor;
        if (r * 2 >= divisor) ++q;
        d.magnitude = q;
    } else {
        d.magnitude *= pow10(column.scale - d.scale);
    }
    d.scale = column.scale;
    int precision = column.precision ? column.precision : 18;
    if (d.magnitude >= pow10(precision)) return ruleError(RuleError::NumericOverflow);
    if (d.magnitude == 0) d.negative = false;
    return Value::decimal(d);
}

Result<Value> toText(const Value& v, const ColumnDef& column, const TextCodec& codec) {
    Value text = v.kind() == ValueKind::Text ? v : Value::text(sql::toText(v));
    std::string stored = codec.encode(text.asText());
    // Jet 3 keeps text in the file's code page: a character it has no code for would come back
    // as something else, so it is refused rather than stored wrong.
    if (codec.decode(reinterpret_cast<const uint8_t*>(stored.data()), stored.size()) != text.asText())
        return Error(err::TypeMismatch, "このデータベースの文字コード (コードページ " + std::to_string(codec.codePage()) +
                                            ") で保存できない文字がフィールド '" + column.name + "' の値に含まれています。");
    if (column.type == ColumnType::Text && stored.size() > column.length) return ruleError(RuleError::FieldTooSmall);
    return text;
}

Result<Value> toBinary(const Value& v, const ColumnDef& column) {
    Value bytes;
    if (v.kind() == ValueKind::Binary) bytes = v;
    else if (v.kind() == ValueKind::Text) bytes = Value::binary(utf16Bytes(v.asText()));
    else return ruleError(RuleError::TypeMismatch);
    if (column.type == ColumnType::Binary && bytes.asBinary().size() > column.length)
        return ruleError(RuleError::FieldTooSmall);
    return bytes;
}

}  // namespace

std::vector<ColumnRules> columnRulesOf(const TableDef& table, const PropertyMap* properties) {
    std::vector<ColumnRules> out;
    for (const auto& column : table.columns) {
        const PropertyBlock* block = properties ? properties->part(column.name) : nullptr;
        ColumnRules rules;
        // An autonumber is never Null once stored, whatever its flags say.
        rules.required = (!column.isNullable() || propertyIsTrue(block, "Required")) && !column.isAutoNumber() &&
                         !column.isAutoGuid() && column.type != ColumnType::Boolean;
        if (const Property* p = block ? block->find("AllowZeroLength") : nullptr;
            p && p->value.kind() == ValueKind::Boolean)
            rules.allowZeroLength = p->value.asBoolean();
        rules.defaultValue = propertyText(block, "DefaultValue");
        rules.validationRule = propertyText(block, "ValidationRule");
        rules.validationText = propertyText(block, "ValidationText");
        out.push_back(std::move(rules));
    }
    return out;
}

Result<Value> toColumnValue(const Value& v, const ColumnDef& column, const TextCodec& codec) {
    if (v.isNull()) return column.type == ColumnType::Boolean ? Value::boolean(false) : Value();
    ValueKind kind = valueKindOf(column.type);
    switch (kind) {
    case ValueKind::Text: return toText(v, column, codec);
    case ValueKind::Binary: return toBinary(v, column);
    case ValueKind::Guid:
        if (v.kind() == ValueKind::Guid) return v;
        if (v.kind() == ValueKind::Text)
            if (auto g = parseGuidText(v.asText())) return Value::guid(*g);
        return ruleError(RuleError::TypeMismatch);
    default: break;
    }
    if (v.kind() == ValueKind::Binary || v.kind() == ValueKind::Guid) return ruleError(RuleError::TypeMismatch);
    try {
        if (kind == ValueKind::Decimal) return fitDecimal(sql::toDecimal(v), column);
        return sql::convertTo(v, kind);
    } catch (const JetException& e) {
        if (e.error.number == sql::err_number::Overflow) return ruleError(RuleError::NumericOverflow);
        return ruleError(RuleError::TypeMismatch);
    }
}

Status checkColumnValue(const Value& v, const ColumnDef& column, const ColumnRules& rules,
                        std::string_view tableName) {
    std::string qualified = std::string(tableName) + "." + column.name;
    if (v.isNull() && rules.required) return ruleError(RuleError::RequiredField, {qualified});
    if (v.kind() == ValueKind::Text && v.asText().empty() && !rules.allowZeroLength)
        return ruleError(RuleError::ZeroLengthString, {qualified});
    return Status::ok();
}

}  // namespace jet
