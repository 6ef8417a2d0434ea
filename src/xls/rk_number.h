#pragma once
// The RK form of a number: 30 significant bits that hold either an integer or the top of a double,
// optionally divided by 100. Excel stores every number it can this way, in an RK record.
#include <cstdint>
#include <optional>

namespace xls {

// The RK value that reads back as exactly `value`, or nothing when there is none.
std::optional<uint32_t> encodeRk(double value);

double decodeRk(uint32_t rk);

}  // namespace xls
