#pragma once
// The sizes the .xls (BIFF8) format and Excel 97-2003 allow.
#include <cstddef>
#include <cstdint>

namespace xls::limits {

constexpr uint32_t kRows = 65536;
constexpr uint32_t kColumns = 256;
constexpr std::size_t kSheetNameUnits = 31;    // UTF-16 code units
constexpr std::size_t kCellTextUnits = 32767;  // UTF-16 code units
constexpr double kMaxColumnWidth = 255;        // characters
constexpr std::size_t kRecordData = 8224;      // bytes of data after a record's 4-byte header
constexpr std::size_t kCellFormats = 4050;     // XF records, built-in ones included
constexpr std::size_t kSheets = 4096;          // what one TABID record can list

}  // namespace xls::limits
