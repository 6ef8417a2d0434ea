#pragma once
// What every page of a Jet file says about itself in its first bytes: its type, and (but for the
// header page) a marker byte after it. Data and index pages keep their free bytes after that.
#include <cstddef>
#include <cstdint>

namespace jet {

namespace page_type {
constexpr uint8_t Header = 0x00;
constexpr uint8_t Data = 0x01;
constexpr uint8_t TableDef = 0x02;
constexpr uint8_t IndexNode = 0x03;
constexpr uint8_t IndexLeaf = 0x04;
constexpr uint8_t UsageMap = 0x05;
}  // namespace page_type

namespace page_header {
constexpr size_t kTypeAt = 0;
constexpr size_t kMarkerAt = 1;
constexpr uint8_t kMarker = 0x01;
constexpr size_t kFreeSpaceAt = 2;  // data and index pages: 16 bits
}  // namespace page_header

}  // namespace jet
