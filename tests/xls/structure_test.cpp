// The parts of the file that Excel reads and the independent readers skip: the INDEX and DBCELL
// records that locate rows, the EXTSST buckets of the shared strings, the string counts, and the
// sheets' stream positions.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "util/temp_dir.h"
#include "xls/biff_walk.h"
#include "xls/test_support.h"
#include "xls/workbook.h"

using namespace xls;
using namespace xls::testing;

namespace {
constexpr uint16_t kBof = 0x0809, kBoundSheet = 0x0085, kSst = 0x00FC, kContinue = 0x003C, kExtSst = 0x00FF,
                   kIndex = 0x020B, kDefColWidth = 0x0055, kDimensions = 0x0200, kRow = 0x0208, kDbCell = 0x00D7,
                   kLabelSst = 0x00FD, kEof = 0x000A;

bool isCell(uint16_t id) { return id == kLabelSst || id == 0x0203 || id == 0x027E || id == 0x0201 || id == 0x0205; }

struct StringTable {
    uint32_t total = 0, unique = 0;
    std::vector<std::size_t> stringPositions;  // in the stream
    std::vector<std::size_t> recordPositions;  // of the SST or CONTINUE record each string starts in
};

// Walks the strings across the SST and CONTINUE records the way BIFF8 splits them.
StringTable readStrings(const std::vector<BiffRecord>& recs, std::size_t sstIndex) {
    StringTable table;
    table.total = u32At(recs[sstIndex].data, 0);
    table.unique = u32At(recs[sstIndex].data, 4);
    std::size_t r = sstIndex, at = 8;
    const auto nextRecord = [&] {
        ++r;
        EXPECT_EQ(recs[r].id, kContinue);
        at = 0;
    };
    while (table.stringPositions.size() < table.unique) {
        if (at == recs[r].data.size()) nextRecord();
        table.stringPositions.push_back(recs[r].position + 4 + at);
        table.recordPositions.push_back(recs[r].position);
        EXPECT_LE(at + 3, recs[r].data.size()) << "a string header is split";
        std::size_t remaining = u16At(recs[r].data, at);
        std::size_t width = (recs[r].data[at + 2] & 1) ? 2 : 1;
        EXPECT_EQ(recs[r].data[at + 2] & 0x0C, 0);
        at += 3;
        while (remaining > 0) {
            if (at == recs[r].data.size()) {
                nextRecord();
                width = (recs[r].data[at] & 1) ? 2 : 1;
                ++at;
            }
            const std::size_t take = std::min(remaining, (recs[r].data.size() - at) / width);
            EXPECT_GT(take, 0u) << "a character is split";
            if (take == 0) return table;
            at += take * width;
            remaining -= take;
        }
    }
    EXPECT_EQ(at, recs[r].data.size()) << "bytes after the last string";
    return table;
}
}  // namespace

TEST(WorkbookStructure, IndexDbCellExtSstAndCountsPointWhereExcelLooks) {
    qrnl::testing::TempDir dir;
    Workbook book = ok(Workbook::create());
    Worksheet& first = *ok(book.addSheet("一"));
    for (uint32_t r = 0; r < 3000; ++r) {
        if ((r >= 100 && r < 200) || r % 7 == 3) continue;  // a missing block and missing rows
        const std::string text = r % 97 == 0 ? std::string(3000 + r, 'L') + "長" : "値" + std::to_string(r % 1700);
        ok(first.setText(r, 1 + r % 3, text));
        ok(first.setNumber(r, 5, r * 0.5));
        if (r % 2) ok(first.setText(r, 0, "同じ"));
    }
    ok(first.setColumnWidth(1, 12));
    Worksheet& second = *ok(book.addSheet("二"));
    ok(second.setText(4, 2, "最後"));
    ok(book.addSheet("空"));
    const std::string file = dir.file("structure.xls");
    ok(book.save(file));

    const std::string stream = workbookStream(qrnl::testing::readBytes(file));
    const std::vector<BiffRecord> recs = records(stream);
    std::map<std::size_t, std::size_t> at;  // stream position → record index
    for (std::size_t i = 0; i < recs.size(); ++i) at[recs[i].position] = i;

    std::vector<std::size_t> sheetStarts;
    std::size_t sst = 0, extSst = 0;
    for (std::size_t i = 0; recs[i].id != kEof; ++i) {
        if (recs[i].id == kBoundSheet) sheetStarts.push_back(u32At(recs[i].data, 0));
        if (recs[i].id == kSst) sst = i;
        if (recs[i].id == kExtSst) extSst = i;
    }
    ASSERT_EQ(sheetStarts.size(), 3u);
    ASSERT_GT(sst, 0u);
    ASSERT_GT(extSst, sst);

    const StringTable strings = readStrings(recs, sst);
    ASSERT_EQ(strings.stringPositions.size(), strings.unique);
    const uint32_t bucket = std::max<uint32_t>(strings.unique / 128 + 1, 8);
    const std::string& ext = recs[extSst].data;
    EXPECT_EQ(u16At(ext, 0), bucket);
    ASSERT_EQ(ext.size(), 2 + 8 * ((strings.unique + bucket - 1) / bucket));
    for (std::size_t k = 0; 2 + 8 * k < ext.size(); ++k) {
        EXPECT_EQ(u32At(ext, 2 + 8 * k), strings.stringPositions[k * bucket]) << "bucket " << k;
        EXPECT_EQ(u16At(ext, 6 + 8 * k), strings.stringPositions[k * bucket] - strings.recordPositions[k * bucket]);
    }

    uint32_t labels = 0;
    for (const std::size_t start : sheetStarts) {
        ASSERT_TRUE(at.count(start));
        std::size_t i = at[start];
        EXPECT_EQ(recs[i].id, kBof);
        EXPECT_EQ(u16At(recs[i].data, 2), 0x0010u);
        const BiffRecord& index = recs[i + 1];
        ASSERT_EQ(index.id, kIndex);
        std::vector<std::size_t> dbCells;
        for (std::size_t j = i; recs[j].id != kEof; ++j) {
            if (recs[j].id == kDefColWidth) {
                EXPECT_EQ(u32At(index.data, 12), recs[j].position);
            }
            if (recs[j].id == kDimensions) {
                EXPECT_EQ(u32At(index.data, 4), u32At(recs[j].data, 0));
                EXPECT_EQ(u32At(index.data, 8), u32At(recs[j].data, 4));
            }
            if (recs[j].id == kDbCell) dbCells.push_back(recs[j].position);
            if (recs[j].id == kLabelSst) {
                ++labels;
                EXPECT_LT(u32At(recs[j].data, 6), strings.unique);
            }
        }
        ASSERT_EQ((index.data.size() - 16) / 4, dbCells.size());
        for (std::size_t b = 0; b < dbCells.size(); ++b) {
            EXPECT_EQ(u32At(index.data, 16 + 4 * b), dbCells[b]);
            const BiffRecord& dbCell = recs[at[dbCells[b]]];
            const std::size_t firstRow = at[dbCell.position - u32At(dbCell.data, 0)];
            std::size_t rows = 0;
            while (recs[firstRow + rows].id == kRow) ++rows;
            ASSERT_EQ(dbCell.data.size(), 4 + 2 * rows);
            std::size_t cell = recs[firstRow].position + 4 + 16;
            for (std::size_t k = 0; k < rows; ++k) {
                cell += u16At(dbCell.data, 4 + 2 * k);
                ASSERT_TRUE(at.count(cell)) << "DBCELL points between records";
                const BiffRecord& c = recs[at[cell]];
                const BiffRecord& row = recs[firstRow + k];
                EXPECT_TRUE(isCell(c.id));
                EXPECT_EQ(u16At(c.data, 0), u16At(row.data, 0));
                EXPECT_EQ(u16At(c.data, 2), u16At(row.data, 2)) << "the row's first cell is its first column";
            }
        }
    }
    EXPECT_EQ(labels, strings.total);
}
