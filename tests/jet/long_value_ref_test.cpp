// A memo/OLE reference written by the row writer reads back as the same reference.
#include <gtest/gtest.h>

#include "jet/rows/long_value.h"

using namespace jet;

TEST(LongValueRef, StoredReferenceParsesBack) {
    using Storage = LongValueRef::Storage;
    const LongValueRef cases[] = {
        {0, Storage::Inline, 0},
        {64, Storage::Inline, 0},
        {2000, Storage::SinglePage, 0x00001203},
        {LongValueRef::kMaxLength, Storage::PageChain, 0xFFFFFF00},
    };
    for (const LongValueRef& ref : cases) {
        Bytes cell(LongValueRef::kSize, 0xAA);
        ref.store(ByteWriter(cell));
        const LongValueRef back = LongValueRef::parse(ByteView(cell.data(), cell.size()));
        EXPECT_EQ(back.length, ref.length);
        EXPECT_EQ(back.storage, ref.storage);
        EXPECT_EQ(back.pointer, ref.pointer);
    }
}
