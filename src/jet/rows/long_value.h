#pragma once
// Memo and OLE values: a 12-byte reference in the row, with the data inline after it, in one row of
// a long-value (LVAL) page, or spread over a chain of such rows.
#include <cstdint>

#include "jet/common/value.h"
#include "jet/storage/byte_view.h"
#include "jet/storage/file_context.h"

namespace jet {

struct LongValueRef {
    static constexpr size_t kSize = 12;
    static constexpr uint32_t kMaxLength = 0x3FFFFFFF;  // the length shares its field with the flags
    // Each LVAL row of a chain starts with the raw data pointer to the next one.
    static constexpr size_t kChainLinkSize = 4;
    enum class Storage : uint8_t { Inline, SinglePage, PageChain };
    uint32_t length = 0;
    Storage storage = Storage::Inline;
    uint32_t pointer = 0;  // raw data pointer to the first LVAL row

    static LongValueRef parse(ByteView cell);
    // Writes the reference over the first kSize bytes of `cell`; inline data goes after them.
    void store(const ByteWriter& cell) const;
};

class LongValueReader {
public:
    explicit LongValueReader(const FileContext& ctx) : ctx_(ctx) {}
    // Appends the whole value to `out`. `cell` is the column's bytes in the row.
    void read(ByteView cell, Bytes& out) const;

private:
    const FileContext& ctx_;
};

}  // namespace jet
