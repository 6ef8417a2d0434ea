/*
 * Parses and stores the 12-byte reference that a Memo or OLE column keeps in its row, and reads
 * the value back by following it. The top two bits of the length word pick the storage, and the
 * low 30 bits hold the length. read() either copies the bytes that follow the reference in the
 * cell, or walks LVAL rows through the pager. In a chain, each row gives the pointer to the next
 * row in its first four bytes.
 */
#include "jet/rows/long_value.h"

#include <algorithm>
#include <string>

#include "jet/pages/data_page.h"

namespace jet {

namespace {

// The reference: a 32-bit length whose top bits say where the data is, then the data pointer.
constexpr size_t kLengthAt = 0;
constexpr size_t kPointerAt = 4;
constexpr uint32_t kInlineFlag = 0x80000000;
constexpr uint32_t kSinglePageFlag = 0x40000000;

[[noreturn]] void corrupt(const std::string& what) {
    raise(err::Corrupt, "データベースが壊れています (メモ/OLE 値: " + what + ")");
}

}  // namespace

LongValueRef LongValueRef::parse(ByteView cell) {
    if (cell.size() < kSize) corrupt("参照が短すぎます");
    LongValueRef r;
    uint32_t raw = cell.u32(kLengthAt);
    r.length = raw & kMaxLength;
    // The inline bit is tested first, so a word with both top bits set reads as Inline. For
    // example, 0x80000010 is Inline with length 16, 0x40000010 is SinglePage, and 0x00000010 is
    // PageChain.
    r.storage = (raw & kInlineFlag) ? Storage::Inline : (raw & kSinglePageFlag) ? Storage::SinglePage : Storage::PageChain;
    r.pointer = cell.u32(kPointerAt);
    return r;
}

void LongValueRef::store(const ByteWriter& cell) const {
    const uint32_t flags = storage == Storage::Inline       ? kInlineFlag
                           : storage == Storage::SinglePage ? kSinglePageFlag
                                                            : 0;
    // Masking keeps an oversized length from spilling into the flag bits.
    cell.put32(kLengthAt, (length & kMaxLength) | flags);
    cell.put32(kPointerAt, pointer);
}

void LongValueReader::read(ByteView cell, Bytes& out) const {
    LongValueRef ref = LongValueRef::parse(cell);
    if (ref.storage == LongValueRef::Storage::Inline) {
        ByteView data = cell.from(LongValueRef::kSize);
        if (data.size() < ref.length) corrupt("値が途中で切れています");
        out.insert(out.end(), data.data(), data.data() + ref.length);
        return;
    }
    size_t remaining = ref.length;
    uint32_t pointer = ref.pointer;
    uint32_t hops = 0;
    bool chained = ref.storage == LongValueRef::Storage::PageChain;
    // A zero-length stored value skips the loop and appends nothing, without ever checking the
    // pointer.
    while (remaining > 0) {
        if (pointer == 0) corrupt("続きのページがありません");
        // No honest chain visits more rows than the file has pages, so passing that count means
        // the links loop.
        if (++hops > ctx_.pager.pageCount()) corrupt("ページの連鎖が循環しています");
        DataPointer dp = DataPointer::fromRaw(pointer);
        PageRef page = ctx_.pager.get(dp.page);
        if (page.type() != page_type::Data) corrupt("ページ " + std::to_string(dp.page) + " はデータページではありません");
        DataPage lval(page.view(), ctx_.layout());
        ByteView row = lval.rowBytes(lval.slot(dp.row));
        ByteView data = row;
        if (chained) {
            // The link is taken before the data view moves past it, and it never becomes part of
            // the value.
            pointer = row.u32(0);
            data = row.from(LongValueRef::kChainLinkSize);
        }
        // The last row may hold more bytes than are still wanted, and only the wanted ones are
        // copied.
        size_t n = std::min(remaining, data.size());
        out.insert(out.end(), data.data(), data.data() + n);
        remaining -= n;
        // A single-page value must fit in its one row; any shortfall is damage.
        if (!chained) {
            if (remaining) corrupt("値が途中で切れています");
            break;
        }
    }
}

}  // namespace jet
