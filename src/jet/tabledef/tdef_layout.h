#pragma once
// Facts of the TDEF page chain that hold in both versions, shared by its reader and its writer;
// what differs between versions lives in the format descriptor.
#include <cstdint>

namespace jet::tdef_layout {

// A continuation page starts with this header (type, marker, two bytes, next page); the first
// page's header is part of the definition block.
constexpr uint32_t kPageHeaderSize = 8;
constexpr uint32_t kNextPageOffset = 4;
// The block's length, in the first page.
constexpr uint32_t kLengthOffset = 8;
// A real index names up to this many columns; unused slots hold kNoColumn.
constexpr int kRealIndexColumnSlots = 10;
constexpr uint16_t kNoColumn = 0xFFFF;
// In a column entry, two bytes after the variable-slot number: where Access shows the column
// among the table's columns. It differs from the column number once a column's type has been
// changed, for the changed column is a new one standing in the old one's place.
constexpr uint32_t kDisplayIndexAfterVarIndex = 2;

}  // namespace jet::tdef_layout
