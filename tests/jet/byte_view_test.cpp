// Fields stored through ByteWriter read back through ByteView unchanged, little-endian, and neither
// side reaches past its bytes.
#include <gtest/gtest.h>

#include <vector>

#include "jet/storage/byte_view.h"

using namespace jet;

TEST(ByteWriter, FieldsReadBackLittleEndian) {
    std::vector<uint8_t> bytes(32, 0);
    const ByteWriter out(bytes);
    out.put8(0, 0xAB);
    out.put16(1, 0x1234);
    out.put24(3, 0x56789A);
    out.put32(6, 0xDEADBEEF);
    out.put64(10, 0x0102030405060708ull);
    out.putF64(18, -2.5);
    out.putBytes(26, std::vector<uint8_t>{7, 8, 9});

    EXPECT_EQ(bytes[1], 0x34);
    EXPECT_EQ(bytes[2], 0x12);
    const ByteView in = out.view();
    EXPECT_EQ(in.u8(0), 0xAB);
    EXPECT_EQ(in.u16(1), 0x1234);
    EXPECT_EQ(in.u24(3), 0x56789Au);
    EXPECT_EQ(in.u32(6), 0xDEADBEEFu);
    EXPECT_EQ(in.u64(10), 0x0102030405060708ull);
    EXPECT_EQ(in.f64(18), -2.5);
    EXPECT_EQ(in.u8(28), 9);
}

TEST(ByteWriter, RefusesToWritePastItsBytes) {
    std::vector<uint8_t> bytes(8, 0);
    const ByteWriter out(bytes);
    EXPECT_THROW(out.put32(5, 1), JetException);
    EXPECT_THROW(out.put8(8, 1), JetException);
    EXPECT_THROW(out.sub(4, 2).put32(0, 1), JetException);
    EXPECT_THROW(out.putBytes(6, std::vector<uint8_t>{1, 2, 3}), JetException);
    EXPECT_EQ(bytes, std::vector<uint8_t>(8, 0));
}
