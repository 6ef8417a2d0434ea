/*
 * Appends values one byte at a time, lowest byte first, building each wider value from two
 * narrower halves. The patch functions overwrite bytes already in the string and never grow it, so
 * the offset plus the field's width must lie inside the string.
 */
#pragma once
// Little-endian field writing into a byte string, the byte order of every BIFF and compound-file field.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>

namespace xls::le {

inline void putU8(std::string& out, uint8_t v) { out.push_back(static_cast<char>(v)); }

// For example, 0x1234 is written as 0x34 and then 0x12.
inline void putU16(std::string& out, uint16_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8));
}

inline void putU32(std::string& out, uint32_t v) {
    putU16(out, static_cast<uint16_t>(v & 0xFFFF));
    putU16(out, static_cast<uint16_t>(v >> 16));
}

inline void putU64(std::string& out, uint64_t v) {
    putU32(out, static_cast<uint32_t>(v & 0xFFFFFFFFu));
    putU32(out, static_cast<uint32_t>(v >> 32));
}

// The double's IEEE bits are written unchanged, so -0, the infinities and NaN payloads all
// survive.
inline void putF64(std::string& out, double v) { putU64(out, std::bit_cast<uint64_t>(v)); }

inline void patchU16(std::string& out, std::size_t at, uint16_t v) {
    out[at] = static_cast<char>(v & 0xFF);
    out[at + 1] = static_cast<char>(v >> 8);
}

inline void patchU32(std::string& out, std::size_t at, uint32_t v) {
    patchU16(out, at, static_cast<uint16_t>(v & 0xFFFF));
    patchU16(out, at + 2, static_cast<uint16_t>(v >> 16));
}

}  // namespace xls::le
