#include "xls/shared_strings.h"

#include <algorithm>

#include "xls/biff_record.h"
#include "xls/le_bytes.h"
#include "xls/limits.h"
#include "xls/output_file.h"
#include "xls/xl_string.h"

namespace xls {

namespace {
constexpr std::size_t kCountFields = 8;   // cstTotal and cstUnique open the SST record
constexpr std::size_t kStringHeader = 3;  // character count and the option byte
constexpr std::size_t kPositionEntry = 8;
// What one remembered text costs the map beyond its characters: node, hash and string header.
constexpr std::size_t kSeenEntryOverhead = 80;
constexpr uint32_t kMinBucketSize = 8;
constexpr uint32_t kMaxBuckets = 128;

std::string recordHeader(uint16_t id, std::size_t length) {
    std::string h;
    le::putU16(h, id);
    le::putU16(h, static_cast<uint16_t>(length));
    return h;
}
}  // namespace

Result<SharedStringTable> SharedStringTable::create(const std::string& spoolDirectory) {
    auto records = SpoolFile::create(spoolDirectory);
    if (!records.isOk()) return records.error();
    auto positions = SpoolFile::create(spoolDirectory);
    if (!positions.isOk()) return positions.error();
    return SharedStringTable(std::move(*records), std::move(*positions));
}

SharedStringTable::SharedStringTable(SpoolFile records, SpoolFile positions)
    : records_(std::move(records)), positions_(std::move(positions)), current_(kCountFields, '\0') {}

Result<uint32_t> SharedStringTable::indexOf(std::u16string_view text) {
    const std::u16string key(text);
    if (auto it = seen_.find(key); it != seen_.end()) return it->second;
    const uint32_t index = entries_;
    if (Status s = store(text); !s) return s.error();
    const std::size_t cost = kSeenEntryOverhead + key.size() * sizeof(char16_t);
    if (seenBytes_ + cost <= kDedupBudgetBytes) {
        seen_.emplace(key, index);
        seenBytes_ += cost;
    }
    return index;
}

Status SharedStringTable::startContinue() {
    const std::string header = recordHeader(currentIsFirst_ ? rec::Sst : rec::Continue, current_.size());
    if (auto r = records_.append(header); !r.isOk()) return r.error();
    if (auto r = records_.append(current_); !r.isOk()) return r.error();
    current_.clear();
    currentIsFirst_ = false;
    return Status::ok();
}

// BIFF8's rules for a text that crosses the record limit: its header (count and option byte) is
// never split; its characters may be, but never inside a character, and the part in the CONTINUE
// record starts with an option byte of its own. A surrogate pair is kept whole too, so that a
// reader that decodes each part alone never sees half a pair. A text starts in a new record when
// its header and first character do not both fit.
Status SharedStringTable::store(std::u16string_view text) {
    const bool oneByte = fitsOneByte(text);
    const std::size_t unit = oneByte ? 1 : 2;
    const std::size_t firstCharacter = (text.size() > 1 && isHighSurrogate(text[0])) ? 2 * unit : unit;
    if (current_.size() + kStringHeader + firstCharacter > limits::kRecordData) {
        if (Status s = startContinue(); !s) return s;
    }
    std::string position;
    le::putU32(position, static_cast<uint32_t>(records_.size()));
    le::putU16(position, static_cast<uint16_t>(4 + current_.size()));
    le::putU16(position, 0);
    if (auto r = positions_.append(position); !r.isOk()) return r.error();
    ++entries_;

    le::putU16(current_, static_cast<uint16_t>(text.size()));
    le::putU8(current_, oneByte ? 0x00 : 0x01);
    while (true) {
        std::size_t fit = std::min(text.size(), (limits::kRecordData - current_.size()) / unit);
        if (fit < text.size() && fit > 0 && isHighSurrogate(text[fit - 1])) --fit;
        appendCharacters(current_, text.substr(0, fit), oneByte);
        text.remove_prefix(fit);
        if (text.empty()) return Status::ok();
        if (Status s = startContinue(); !s) return s;
        le::putU8(current_, oneByte ? 0x00 : 0x01);
    }
}

uint32_t SharedStringTable::bucketSize() const { return std::max(entries_ / kMaxBuckets + 1, kMinBucketSize); }

uint64_t SharedStringTable::extSstSize() const {
    const uint32_t buckets = (entries_ + bucketSize() - 1) / bucketSize();
    return 4 + 2 + uint64_t{buckets} * 8;
}

Status SharedStringTable::writeRecords(OutputFile& out, uint32_t references) {
    std::string counts;
    le::putU32(counts, references);
    le::putU32(counts, entries_);
    if (currentIsFirst_) {
        current_.replace(0, kCountFields, counts);
    } else if (Status s = records_.overwrite(4, counts); !s) {
        return s;
    }
    if (Status s = out.copyFrom(records_, 0, records_.size()); !s) return s;
    if (Status s = out.write(recordHeader(currentIsFirst_ ? rec::Sst : rec::Continue, current_.size())); !s) return s;
    return out.write(current_);
}

Status SharedStringTable::writeExtSst(OutputFile& out, uint64_t sstPosition) {
    Record extSst(rec::ExtSst);
    extSst.u16(static_cast<uint16_t>(bucketSize()));
    std::string entry;
    for (uint64_t first = 0; first < entries_; first += bucketSize()) {
        if (Status s = positions_.read(first * kPositionEntry, kPositionEntry, entry); !s) return s;
        const auto byte = [&](int i) { return static_cast<uint32_t>(static_cast<uint8_t>(entry[i])); };
        const uint32_t recordStart = byte(0) | byte(1) << 8 | byte(2) << 16 | byte(3) << 24;
        const uint16_t inRecord = static_cast<uint16_t>(byte(4) | byte(5) << 8);
        extSst.u32(static_cast<uint32_t>(sstPosition + recordStart + inRecord)).u16(inRecord).u16(0);
    }
    std::string bytes;
    extSst.appendTo(bytes);
    return out.write(bytes);
}

}  // namespace xls
