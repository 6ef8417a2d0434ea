#pragma once
// The shared string table (SST) that every text cell of a BIFF8 workbook points into, kept on disk
// as it grows so that a large sheet does not hold its texts in memory.
//
// The table is written as its final records from the first string on: each SST or CONTINUE record
// is filled up to the record limit and then goes to a spool file; only the record being filled
// stays in memory. Texts are stored once while a bounded map of the texts seen so far has room
// (kDedupBudgetBytes); after that a new text gets an entry of its own even when it repeats one
// that came later than the map's last entry. Duplicate entries are valid BIFF8 and read the same,
// so memory stays flat whatever the table's size, and typical repeated values (codes, names,
// categories) still share one entry. The position of every entry goes to a second spool, from
// which the EXTSST record's buckets are read when the table is complete.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "xls/result.h"
#include "xls/spool_file.h"

namespace xls {

class OutputFile;

class SharedStringTable {
public:
    static constexpr std::size_t kDedupBudgetBytes = 4 * 1024 * 1024;

    // The table's spool files go to `spoolDirectory` (see SpoolFile::create).
    static Result<SharedStringTable> create(const std::string& spoolDirectory);

    // The table index of a non-empty text of at most 32,767 units.
    Result<uint32_t> indexOf(std::u16string_view text);

    uint32_t entryCount() const { return entries_; }

    // The bytes of the SST record and its CONTINUE records.
    uint64_t recordsSize() const { return records_.size() + 4 + current_.size(); }
    uint64_t extSstSize() const;

    // `references` is the number of text cells in the workbook (the SST's cstTotal).
    Status writeRecords(OutputFile& out, uint32_t references);
    // The EXTSST record of the table when its SST record starts at `sstPosition` of the stream.
    Status writeExtSst(OutputFile& out, uint64_t sstPosition);

private:
    SharedStringTable(SpoolFile records, SpoolFile positions);
    Status store(std::u16string_view text);
    Status startContinue();
    uint32_t bucketSize() const;

    SpoolFile records_;    // complete records
    SpoolFile positions_;  // per entry: record start in the table, offset inside that record
    std::string current_;  // data of the record being filled
    bool currentIsFirst_ = true;
    uint32_t entries_ = 0;
    std::unordered_map<std::u16string, uint32_t> seen_;
    std::size_t seenBytes_ = 0;
};

}  // namespace xls
