#include "jet/tabledef/tdef_writer.h"

#include <algorithm>

#include "jet/storage/byte_view.h"
#include "jet/storage/page_type.h"
#include "jet/tabledef/tdef_layout.h"

namespace jet {

namespace {

using tdef_layout::kNoColumn;
using tdef_layout::kRealIndexColumnSlots;
// Jet 4 repeats this number in the definition header and in every column and index entry.
constexpr uint32_t kJet4EntryMark = 0x0659;
constexpr uint8_t kUserTable = 0x4E;
constexpr uint8_t kAscending = 0x01, kDescending = 0x02;
// What Access leaves in the relationship fields of an index that is no foreign key.
constexpr uint8_t kNoCascadeMark = 0x04;
// Jet 4 sets this bit on every index it creates.
constexpr uint8_t kJet4IndexFlag = 0x80;

class Block {
public:
    explicit Block(size_t size) : bytes_(size, 0) {}
    ByteWriter at(size_t offset, size_t length) {
        if (bytes_.size() < offset + length) bytes_.resize(offset + length, 0);
        return ByteWriter(bytes_.data() + offset, length);
    }
    size_t size() const { return bytes_.size(); }
    void append(std::span<const uint8_t> b) { bytes_.insert(bytes_.end(), b.begin(), b.end()); }
    std::vector<uint8_t> take() { return std::move(bytes_); }

private:
    std::vector<uint8_t> bytes_;
};

void appendName(Block& out, const std::string& name, const FormatDescriptor& f, const TextCodec& codec) {
    std::string stored = codec.encode(name);
    size_t at = out.size();
    if (f.nameLengthSize == 1) {
        if (stored.size() > 0xFF) raise(err::NotSupported, "名前 '" + name + "' が長すぎます。");
        out.at(at, 1).put8(0, uint8_t(stored.size()));
    } else {
        out.at(at, 2).put16(0, uint16_t(stored.size()));
    }
    out.append({reinterpret_cast<const uint8_t*>(stored.data()), stored.size()});
}

void writeColumn(ByteWriter e, const ColumnDef& c, const DatabaseFormat& format) {
    const FormatDescriptor& f = *format.descriptor;
    bool jet4 = f.version == JetVersion::Jet4;
    e.put8(0, static_cast<uint8_t>(c.type));
    if (jet4) e.put32(1, kJet4EntryMark);
    e.put16(f.columnNumberOffset, c.number);
    e.put16(f.columnVarIndexOffset, c.varIndex);
    // Where Access shows the column (its system tables leave 0 in every column), then (Jet 3) a
    // constant Access always writes there.
    e.put16(f.columnVarIndexOffset + tdef_layout::kDisplayIndexAfterVarIndex, c.displayIndex);
    if (!jet4) e.put16(f.columnVarIndexOffset + tdef_layout::kDisplayIndexAfterVarIndex + 2, 1);
    if (c.type == ColumnType::Numeric) {
        e.put8(f.columnPrecisionOffset, c.precision);
        e.put8(f.columnScaleOffset, c.scale);
    } else {
        e.put16(f.columnSortOrderOffset, c.isText() ? c.sortOrder : format.sortOrder);
        if (jet4) e.put8(f.columnSortOrderOffset + 3, c.isText() ? c.sortOrderVersion : format.sortOrderVersion);
        if (f.columnCodePageOffset) e.put16(f.columnCodePageOffset, c.isText() && c.codePage ? c.codePage : format.codePage);
    }
    e.put8(f.columnFlagsOffset, c.flags);
    if (f.columnExtraFlagsOffset) e.put8(f.columnExtraFlagsOffset, c.extraFlags);
    e.put16(f.columnFixedOffsetOffset, c.isFixed() ? c.fixedOffset : 0);
    e.put16(f.columnLengthOffset, c.length);
}

void writeRealIndex(ByteWriter e, const RealIndex& r, const FormatDescriptor& f) {
    bool jet4 = f.version == JetVersion::Jet4;
    if (jet4) e.put32(0, kJet4EntryMark);
    if (r.columns.size() > size_t(kRealIndexColumnSlots)) raise(err::NotSupported, "索引の列は 10 個までです。");
    for (int k = 0; k < kRealIndexColumnSlots; ++k) {
        size_t at = f.realIndexColumnsOffset + 3 * size_t(k);
        if (size_t(k) < r.columns.size()) {
            e.put16(at, r.columns[size_t(k)].columnNumber);
            e.put8(at + 2, r.columns[size_t(k)].ascending ? kAscending : kDescending);
        } else {
            e.put16(at, kNoColumn);
        }
    }
    e.put32(f.realIndexUsedPagesOffset, r.usedPagesPointer);
    e.put32(f.realIndexFirstPageOffset, r.firstPage);
    e.put8(f.realIndexFlagsOffset, jet4 ? uint8_t(r.flags | kJet4IndexFlag) : r.flags);
}

void writeLogicalIndex(ByteWriter entry, const LogicalIndex& ix, const FormatDescriptor& f) {
    if (f.version == JetVersion::Jet4) entry.put32(0, kJet4EntryMark);
    ByteWriter e = entry.sub(f.logicalIndexFieldsOffset, 20);
    e.put32(0, uint32_t(ix.number));
    e.put32(4, uint32_t(ix.realIndexNumber));
    if (ix.foreignKey) {
        const ForeignKeyInfo& fk = *ix.foreignKey;
        e.put8(8, fk.relatedTableType);
        e.put32(9, uint32_t(fk.relatedIndexNumber));
        e.put32(13, fk.relatedTablePage);
        e.put8(17, fk.cascadeUpdates ? 1 : 0);
        e.put8(18, fk.cascadeDeletes ? 1 : 0);
    } else {
        e.put32(9, uint32_t(-1));
        e.put8(17, kNoCascadeMark);
        e.put8(18, kNoCascadeMark);
    }
    e.put8(19, ix.type);
}

}  // namespace

std::vector<uint8_t> encodeTableDef(const TableDef& t, const DatabaseFormat& format, const TextCodec& codec) {
    const FormatDescriptor& f = *format.descriptor;
    bool jet4 = f.version == JetVersion::Jet4;
    Block out(f.tdefBlockEnd);
    ByteWriter head = out.at(0, f.tdefBlockEnd);
    head.put8(page_header::kTypeAt, page_type::TableDef);
    head.put8(page_header::kMarkerAt, page_header::kMarker);
    if (jet4) {
        head.put32(12, kJet4EntryMark);
        head.put32(f.tdefAutoNumberOffset + 4, 1);  // the autonumber's increment
    } else {
        head.put8(2, 'V'), head.put8(3, 'C');
    }
    head.put32(f.tdefRowCountOffset, t.rowCount);
    head.put32(f.tdefAutoNumberOffset, t.nextAutoNumber);
    head.put8(f.tdefTableTypeOffset, t.tableType ? t.tableType : kUserTable);
    // Both counts include the columns dropped since the table was made: rows written before keep
    // their slots.
    uint16_t varColumns = t.varColumnCount, highest = 0;
    for (const auto& c : t.columns) {
        highest = std::max<uint16_t>(highest, uint16_t(c.number + 1));
        if (!c.isFixed()) varColumns = std::max<uint16_t>(varColumns, uint16_t(c.varIndex + 1));
    }
    head.put16(f.tdefMaxColumnsOffset, std::max(t.maxColumns, highest));
    head.put16(f.tdefVarColumnCountOffset, varColumns);
    head.put16(f.tdefColumnCountOffset, uint16_t(t.columns.size()));
    head.put32(f.tdefLogicalIndexCountOffset, uint32_t(t.logicalIndexes.size()));
    head.put32(f.tdefRealIndexCountOffset, uint32_t(t.realIndexes.size()));
    head.put32(f.tdefUsedPagesOffset, t.usedPagesPointer);
    head.put32(f.tdefFreePagesOffset, t.freePagesPointer);

    for (const auto& r : t.realIndexes) out.at(out.size(), f.tdefRealIndexCountEntrySize).put32(4, r.rowCount);
    for (const auto& c : t.columns) writeColumn(out.at(out.size(), f.columnEntrySize), c, format);
    for (const auto& c : t.columns) appendName(out, c.name, f, codec);
    for (const auto& r : t.realIndexes) writeRealIndex(out.at(out.size(), f.realIndexEntrySize), r, f);
    for (const auto& ix : t.logicalIndexes) writeLogicalIndex(out.at(out.size(), f.logicalIndexEntrySize), ix, f);
    for (const auto& ix : t.logicalIndexes) appendName(out, ix.name, f, codec);
    for (const auto& lv : t.longValueMaps) {
        ByteWriter e = out.at(out.size(), 10);
        e.put16(0, lv.columnNumber);
        e.put32(2, lv.usedPagesPointer);
        e.put32(6, lv.freePagesPointer);
    }
    out.at(out.size(), 2).put16(0, kNoColumn);
    std::vector<uint8_t> bytes = out.take();
    ByteWriter(bytes.data(), bytes.size()).put32(tdef_layout::kLengthOffset, uint32_t(bytes.size()));
    return bytes;
}

void writeTableDef(TableDef& t, Pager& pager, const DatabaseFormat& format, const TextCodec& codec,
                   const std::function<uint32_t()>& newPage, const std::function<void(uint32_t)>& freePage) {
    const FormatDescriptor& f = *format.descriptor;
    std::vector<uint8_t> bytes = encodeTableDef(t, format, codec);
    const size_t pageSize = f.pageSize, perContinuation = pageSize - tdef_layout::kPageHeaderSize;
    size_t pagesNeeded = 1;
    if (bytes.size() > pageSize) pagesNeeded += (bytes.size() - pageSize + perContinuation - 1) / perContinuation;

    std::vector<uint32_t> chain = t.tdefPages.empty() ? std::vector<uint32_t>{t.tdefPage} : t.tdefPages;
    while (chain.size() < pagesNeeded) chain.push_back(newPage());
    for (size_t i = pagesNeeded; i < chain.size(); ++i) freePage(chain[i]);
    chain.resize(pagesNeeded);

    size_t from = 0;
    for (size_t i = 0; i < chain.size(); ++i) {
        auto target = pager.beginChange(chain[i]);
        if (!target.isOk()) raise(target.error());
        ByteWriter page(*target, pageSize);
        page.fill(0, pageSize, 0);
        size_t start = i == 0 ? 0 : tdef_layout::kPageHeaderSize;
        size_t take = std::min(bytes.size() - from, pageSize - start);
        page.putBytes(start, {bytes.data() + from, take});
        from += take;
        page.put8(page_header::kTypeAt, page_type::TableDef);
        page.put8(page_header::kMarkerAt, page_header::kMarker);
        if (f.version == JetVersion::Jet4) {
            // Access counts eight bytes more than the page holds.
            size_t used = start + take + tdef_layout::kPageHeaderSize;
            page.put16(page_header::kFreeSpaceAt, uint16_t(used >= pageSize ? 0 : pageSize - used));
        } else {
            page.put8(2, 'V'), page.put8(3, 'C');
        }
        page.put32(tdef_layout::kNextPageOffset, i + 1 < chain.size() ? chain[i + 1] : 0);
    }
    t.tdefPage = chain.front();
    t.tdefPages = std::move(chain);
}

}  // namespace jet
