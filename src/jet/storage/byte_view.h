#pragma once
// Bounds-checked little-endian access to the bytes of a database file. Every field of a page is
// read through ByteView, so a damaged or hostile file raises a jet::Error instead of reading past a
// buffer; every field a writer stores goes through ByteWriter, so an offset worked out from a
// damaged page cannot write past one either.
#include <cstddef>
#include <cstdint>
#include <bit>
#include <cstring>
#include <span>
#include <string>

#include "jet/common/error.h"

namespace jet {

class ByteView {
public:
    ByteView() = default;
    ByteView(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    explicit ByteView(std::span<const uint8_t> s) : data_(s.data()), size_(s.size()) {}

    const uint8_t* data() const { return data_; }
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    std::span<const uint8_t> span() const { return {data_, size_}; }

    bool contains(size_t offset, size_t length) const {
        return offset <= size_ && length <= size_ - offset;
    }
    void require(size_t offset, size_t length) const {
        if (!contains(offset, length)) outOfRange(offset, length);
    }

    uint8_t u8(size_t off) const { require(off, 1); return data_[off]; }
    uint16_t u16(size_t off) const { require(off, 2); return uint16_t(data_[off] | data_[off + 1] << 8); }
    uint32_t u24(size_t off) const {
        require(off, 3);
        return uint32_t(data_[off]) | uint32_t(data_[off + 1]) << 8 | uint32_t(data_[off + 2]) << 16;
    }
    uint32_t u32(size_t off) const {
        require(off, 4);
        uint32_t v;
        std::memcpy(&v, data_ + off, 4);
        return v;  // the engine only builds for little-endian hosts
    }
    uint64_t u64(size_t off) const {
        require(off, 8);
        uint64_t v;
        std::memcpy(&v, data_ + off, 8);
        return v;
    }
    int16_t i16(size_t off) const { return static_cast<int16_t>(u16(off)); }
    int32_t i32(size_t off) const { return static_cast<int32_t>(u32(off)); }
    int64_t i64(size_t off) const {
        require(off, 8);
        int64_t v;
        std::memcpy(&v, data_ + off, 8);
        return v;
    }
    float f32(size_t off) const {
        require(off, 4);
        float v;
        std::memcpy(&v, data_ + off, 4);
        return v;
    }
    double f64(size_t off) const {
        require(off, 8);
        double v;
        std::memcpy(&v, data_ + off, 8);
        return v;
    }
    ByteView sub(size_t off, size_t length) const {
        require(off, length);
        return ByteView(data_ + off, length);
    }
    ByteView from(size_t off) const {
        require(off, 0);
        return ByteView(data_ + off, size_ - off);
    }

private:
    [[noreturn]] static void outOfRange(size_t offset, size_t length) {
        raise(err::Corrupt, "データベースが壊れています (範囲外の読み取り: オフセット " +
                                std::to_string(offset) + ", 長さ " + std::to_string(length) + ")");
    }

    const uint8_t* data_ = nullptr;
    size_t size_ = 0;
};

class ByteWriter {
public:
    ByteWriter(uint8_t* data, size_t size) : data_(data), size_(size) {}
    explicit ByteWriter(std::span<uint8_t> s) : data_(s.data()), size_(s.size()) {}

    uint8_t* data() const { return data_; }
    size_t size() const { return size_; }
    ByteView view() const { return ByteView(data_, size_); }

    void put8(size_t off, uint8_t v) const { at(off, 1)[0] = v; }
    void put16(size_t off, uint16_t v) const { store(off, v); }
    void put24(size_t off, uint32_t v) const {
        uint8_t* p = at(off, 3);
        p[0] = uint8_t(v);
        p[1] = uint8_t(v >> 8);
        p[2] = uint8_t(v >> 16);
    }
    void put32(size_t off, uint32_t v) const { store(off, v); }
    void put64(size_t off, uint64_t v) const { store(off, v); }
    void putF32(size_t off, float v) const { store(off, v); }
    void putF64(size_t off, double v) const { store(off, v); }
    void putBytes(size_t off, std::span<const uint8_t> bytes) const {
        if (!bytes.empty()) std::memcpy(at(off, bytes.size()), bytes.data(), bytes.size());
    }
    void fill(size_t off, size_t length, uint8_t v) const {
        if (length) std::memset(at(off, length), v, length);
    }
    ByteWriter sub(size_t off, size_t length) const { return ByteWriter(at(off, length), length); }

private:
    uint8_t* at(size_t off, size_t length) const {
        if (!view().contains(off, length)) outOfRange(off, length);
        return data_ + off;
    }
    template <typename T>
    void store(size_t off, T v) const {
        std::memcpy(at(off, sizeof v), &v, sizeof v);
    }
    [[noreturn]] static void outOfRange(size_t offset, size_t length) {
        raise(err::Corrupt, "データベースが壊れています (範囲外の書き込み: オフセット " +
                                std::to_string(offset) + ", 長さ " + std::to_string(length) + ")");
    }

    uint8_t* data_ = nullptr;
    size_t size_ = 0;
};

static_assert(std::endian::native == std::endian::little, "the engine reads and writes little-endian fields in place");

}  // namespace jet
