#pragma once
// What each Jet column type means outside any one structure: how wide its stored value is, which
// Value kind holds it, and how a GUID is written as text.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "jet/common/value.h"

namespace jet {

// Bytes a value of the type takes in a row; 0 for Boolean (kept in the null mask alone) and for
// types whose width is the column's own (Text, Binary) or that live apart (Memo, OLE).
size_t fixedWidthOf(ColumnType type);

// The Value kind a column of the type holds (Binary for OLE and types without a kind of their own).
ValueKind valueKindOf(ColumnType type);

inline bool isLongValueType(ColumnType type) { return type == ColumnType::Memo || type == ColumnType::OLE; }
inline bool isTextType(ColumnType type) { return type == ColumnType::Text || type == ColumnType::Memo; }

// A GUID's 16 bytes as its text writes them: the first three fields are stored low byte first.
std::array<uint8_t, 16> guidWrittenOrder(const GuidValue& guid);
GuidValue guidFromWrittenOrder(const std::array<uint8_t, 16>& written);

// "{6B29FC40-CA47-1067-B31D-00DD010662DA}", upper-case, as Jet shows a GUID.
std::string guidText(const GuidValue& guid);
// GUID text with or without its braces, hex digits in either case; nothing when it is not one.
std::optional<GuidValue> parseGuidText(std::string_view text);

}  // namespace jet
