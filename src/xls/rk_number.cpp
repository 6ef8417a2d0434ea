/*
 * Tries four RK forms in a fixed order: an integer, the double's top bits, and then both forms of
 * the value times 100. It keeps the first form whose decodeRk result equals the input exactly.
 */
#include "xls/rk_number.h"

#include <bit>
#include <cmath>

namespace xls {

namespace {
constexpr uint32_t kDividedBy100 = 0x1;
constexpr uint32_t kInteger = 0x2;
constexpr int64_t kIntegerMin = -(int64_t{1} << 29);
constexpr int64_t kIntegerMax = (int64_t{1} << 29) - 1;

std::optional<uint32_t> asIntegerRk(double v, uint32_t flags) {
    // The negated test also rejects NaN. The low two bits hold the flags, so an integer fits only
    // in 30 signed bits. For example, 5 becomes 5 << 2 | 2 = 22.
    if (!(v >= static_cast<double>(kIntegerMin) && v <= static_cast<double>(kIntegerMax))) return std::nullopt;
    if (v != std::trunc(v)) return std::nullopt;
    return static_cast<uint32_t>(static_cast<int32_t>(v)) << 2 | kInteger | flags;
}

std::optional<uint32_t> asDoubleRk(double v, uint32_t flags) {
    const uint64_t bits = std::bit_cast<uint64_t>(v);
    // The test requires the low 34 bits to be zero. For example, 1.0 has the bits
    // 0x3FF0000000000000, which pass, and its RK value is 0x3FF00000.
    if ((bits & 0x3FFFFFFFFull) != 0) return std::nullopt;  // only the top 30 bits survive
    return static_cast<uint32_t>(bits >> 32) | flags;
}
}  // namespace

double decodeRk(uint32_t rk) {
    double v = (rk & kInteger) ? static_cast<double>(static_cast<int32_t>(rk) >> 2)
                               : std::bit_cast<double>(uint64_t{rk & 0xFFFFFFFCu} << 32);
    return (rk & kDividedBy100) ? v / 100 : v;
}

std::optional<uint32_t> encodeRk(double value) {
    // -0 and the non-finite values keep their exact bits in a NUMBER record.
    if (!std::isfinite(value) || (value == 0 && std::signbit(value))) return std::nullopt;
    const double hundredfold = value * 100;
    const std::optional<uint32_t> candidates[] = {asIntegerRk(value, 0), asDoubleRk(value, 0),
                                                  asIntegerRk(hundredfold, kDividedBy100),
                                                  asDoubleRk(hundredfold, kDividedBy100)};
    // Multiplying by 100 can round, and integer forms are checked only for whole values. Each
    // candidate is therefore decoded and compared with the input, and a candidate that does not
    // read back exactly is skipped.
    for (const auto& rk : candidates)
        if (rk && decodeRk(*rk) == value) return rk;
    return std::nullopt;
}

}  // namespace xls
