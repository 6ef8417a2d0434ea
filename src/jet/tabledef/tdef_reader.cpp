#include "jet/tabledef/tdef_reader.h"

#include <algorithm>
#include <unordered_set>

#include "jet/storage/byte_view.h"
#include "jet/storage/page_type.h"
#include "jet/tabledef/tdef_layout.h"

namespace jet {

namespace {

using tdef_layout::kNoColumn;
using tdef_layout::kRealIndexColumnSlots;

[[noreturn]] void corrupt(const std::string& name, const std::string& what) {
    raise(err::Corrupt, "テーブル '" + name + "' の定義が壊れています (" + what + ")");
}

class NameReader {
public:
    NameReader(const ByteView& v, const FormatDescriptor& f, const TextCodec& codec) : v_(v), f_(f), codec_(codec) {}
    std::string read(size_t& pos) const {
        size_t len = f_.nameLengthSize == 1 ? v_.u8(pos) : v_.u16(pos);
        pos += f_.nameLengthSize;
        ByteView raw = v_.sub(pos, len);
        pos += len;
        return codec_.decode(raw.data(), raw.size());
    }

private:
    const ByteView& v_;
    const FormatDescriptor& f_;
    const TextCodec& codec_;
};

}  // namespace

std::vector<uint8_t> readTableDefChain(Pager& pager, uint32_t firstPage, const std::string& name,
                               std::vector<uint32_t>& pages) {
    std::vector<uint8_t> bytes;
    std::unordered_set<uint32_t> seen;
    uint32_t page = firstPage;
    while (page != 0) {
        if (!seen.insert(page).second) corrupt(name, "ページの連鎖が循環しています");
        PageRef ref = pager.get(page);
        if (ref.type() != page_type::TableDef) corrupt(name, "ページ " + std::to_string(page) + " はテーブル定義ではありません");
        pages.push_back(page);
        const uint8_t* p = ref.data();
        if (bytes.empty())
            bytes.insert(bytes.end(), p, p + ref.size());
        else
            bytes.insert(bytes.end(), p + tdef_layout::kPageHeaderSize, p + ref.size());
        page = ref.view().u32(tdef_layout::kNextPageOffset);
    }
    return bytes;
}

TableDef readTableDef(Pager& pager, const DatabaseFormat& format, const TextCodec& codec, uint32_t tdefPage,
                      const std::string& name) {
    const FormatDescriptor& f = *format.descriptor;
    TableDef t;
    t.name = name;
    t.tdefPage = tdefPage;
    std::vector<uint8_t> bytes = readTableDefChain(pager, tdefPage, name, t.tdefPages);
    ByteView v(bytes.data(), bytes.size());

    t.rowCount = v.u32(f.tdefRowCountOffset);
    t.nextAutoNumber = v.u32(f.tdefAutoNumberOffset);
    t.tableType = v.u8(f.tdefTableTypeOffset);
    t.maxColumns = v.u16(f.tdefMaxColumnsOffset);
    t.varColumnCount = v.u16(f.tdefVarColumnCountOffset);
    uint16_t columnCount = v.u16(f.tdefColumnCountOffset);
    uint32_t logicalCount = v.u32(f.tdefLogicalIndexCountOffset);
    uint32_t realCount = v.u32(f.tdefRealIndexCountOffset);
    t.usedPagesPointer = v.u32(f.tdefUsedPagesOffset);
    t.freePagesPointer = v.u32(f.tdefFreePagesOffset);
    if (realCount > bytes.size() || logicalCount > bytes.size()) corrupt(name, "索引の数");

    size_t pos = f.tdefBlockEnd;
    std::vector<uint32_t> realRowCounts;
    for (uint32_t i = 0; i < realCount; ++i, pos += f.tdefRealIndexCountEntrySize)
        realRowCounts.push_back(v.u32(pos + 4));

    for (uint16_t i = 0; i < columnCount; ++i, pos += f.columnEntrySize) {
        ByteView e = v.sub(pos, f.columnEntrySize);
        ColumnDef c;
        c.type = static_cast<ColumnType>(e.u8(0));
        c.number = e.u16(f.columnNumberOffset);
        c.varIndex = e.u16(f.columnVarIndexOffset);
        c.displayIndex = e.u16(f.columnVarIndexOffset + tdef_layout::kDisplayIndexAfterVarIndex);
        c.flags = e.u8(f.columnFlagsOffset);
        if (f.columnExtraFlagsOffset) c.extraFlags = e.u8(f.columnExtraFlagsOffset);
        c.fixedOffset = e.u16(f.columnFixedOffsetOffset);
        c.length = e.u16(f.columnLengthOffset);
        if (c.type == ColumnType::Numeric) {
            c.precision = e.u8(f.columnPrecisionOffset);
            c.scale = e.u8(f.columnScaleOffset);
        } else if (c.isText()) {
            c.sortOrder = e.u16(f.columnSortOrderOffset);
            if (f.version == JetVersion::Jet4) c.sortOrderVersion = e.u8(f.columnSortOrderOffset + 3);
            if (f.columnCodePageOffset) c.codePage = e.u16(f.columnCodePageOffset);
        }
        t.columns.push_back(std::move(c));
    }
    NameReader names(v, f, codec);
    for (auto& c : t.columns) c.name = names.read(pos);

    for (uint32_t i = 0; i < realCount; ++i, pos += f.realIndexEntrySize) {
        ByteView e = v.sub(pos, f.realIndexEntrySize);
        RealIndex r;
        r.number = int(i);
        for (int k = 0; k < kRealIndexColumnSlots; ++k) {
            uint16_t col = e.u16(f.realIndexColumnsOffset + 3 * k);
            if (col == kNoColumn) continue;
            r.columns.push_back(IndexColumn{col, -1, e.u8(f.realIndexColumnsOffset + 3 * k + 2) == 0x01});
        }
        r.usedPagesPointer = e.u32(f.realIndexUsedPagesOffset);
        r.firstPage = e.u32(f.realIndexFirstPageOffset);
        r.flags = e.u8(f.realIndexFlagsOffset);
        r.rowCount = realRowCounts[i];
        t.realIndexes.push_back(std::move(r));
    }

    for (uint32_t i = 0; i < logicalCount; ++i, pos += f.logicalIndexEntrySize) {
        ByteView e = v.sub(pos + f.logicalIndexFieldsOffset, f.logicalIndexEntrySize - f.logicalIndexFieldsOffset);
        LogicalIndex ix;
        ix.number = e.i32(0);
        ix.realIndexNumber = e.i32(4);
        ForeignKeyInfo fk;
        fk.relatedTableType = e.u8(8);
        fk.relatedIndexNumber = e.i32(9);
        fk.relatedTablePage = e.u32(13);
        fk.cascadeUpdates = e.u8(17) != 0;
        fk.cascadeDeletes = e.u8(18) != 0;
        ix.type = e.u8(19);
        if (ix.type == index_type::ForeignKey || fk.relatedIndexNumber != -1) ix.foreignKey = fk;
        if (ix.realIndexNumber < 0 || uint32_t(ix.realIndexNumber) >= realCount)
            corrupt(name, "索引 " + std::to_string(ix.number) + " の参照先");
        const RealIndex& r = t.realIndexes[size_t(ix.realIndexNumber)];
        ix.columns = r.columns;
        ix.flags = r.flags;
        ix.firstIndexPage = r.firstPage;
        t.logicalIndexes.push_back(std::move(ix));
    }
    for (auto& ix : t.logicalIndexes) ix.name = names.read(pos);

    // Usage maps of long-value columns follow; older files may stop short of them.
    while (v.contains(pos, 10)) {
        uint16_t col = v.u16(pos);
        if (col == kNoColumn) break;
        t.longValueMaps.push_back(LongValueColumnMaps{col, v.u32(pos + 2), v.u32(pos + 6)});
        pos += 10;
    }

    std::stable_sort(t.columns.begin(), t.columns.end(),
                     [](const ColumnDef& a, const ColumnDef& b) { return a.number < b.number; });
    auto resolve = [&](std::vector<IndexColumn>& cols) {
        for (auto& ic : cols)
            for (size_t k = 0; k < t.columns.size(); ++k)
                if (t.columns[k].number == ic.columnNumber) ic.columnIndex = int(k);
    };
    for (auto& r : t.realIndexes) resolve(r.columns);
    for (auto& ix : t.logicalIndexes) resolve(ix.columns);
    return t;
}

}  // namespace jet
