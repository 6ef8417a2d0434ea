#pragma once
// Holding more rows than memory should: rows gather in memory up to a budget and past it go to
// unnamed temporary files. A sort writes each full batch sorted, as a run, and merges the runs as
// they are read back; a spool keeps rows in the order they came. Small inputs never touch a file.
#include <cstddef>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include "jet/expr/plan.h"

namespace jet::sql {

// Bytes of rows a sort, DISTINCT or grouping may hold before it spills to disk, the number of
// groups a grouping or crosstab keeps in a hash table before it regroups by sorting, the bytes of
// rows a spool holds (the rows a statement changes, gathered before the first change), and the
// bytes of a hash join's build side before it partitions both sides to disk. Process-wide; tests
// lower them to exercise the spilling paths on small inputs.
struct SpillLimits {
    size_t sortBytes = size_t(64) << 20;
    size_t hashGroups = 100000;
    size_t spoolBytes = size_t(4) << 20;
    size_t joinBytes = size_t(64) << 20;
};
SpillLimits& spillLimits();

// "a sorts before b".
using RowLess = std::function<bool(const Row& a, const Row& b)>;

class ExternalSorter {
public:
    explicit ExternalSorter(RowLess less);
    ~ExternalSorter();
    ExternalSorter(const ExternalSorter&) = delete;
    ExternalSorter& operator=(const ExternalSorter&) = delete;

    void add(Row row);
    // The rows in order; equal rows keep the order they were added in. Ends the sorter's use.
    std::unique_ptr<RowIterator> finish();
    size_t runsWritten() const { return runs_.size(); }

private:
    void spillBatch();

    RowLess less_;
    std::vector<Row> batch_;
    size_t batchBytes_ = 0;
    std::vector<std::FILE*> runs_;
};

// Rows handed back in the order they were added, however many: past spillLimits().spoolBytes they
// wait in a temporary file.
class RowSpool {
public:
    RowSpool() = default;
    ~RowSpool();
    RowSpool(const RowSpool&) = delete;
    RowSpool& operator=(const RowSpool&) = delete;

    void add(Row row);
    size_t size() const { return count_; }
    bool spilled() const { return file_ != nullptr; }
    // The rows in the order they were added. Ends the spool's use.
    std::unique_ptr<RowIterator> finish();

private:
    void spillBatch();

    std::vector<Row> batch_;
    size_t batchBytes_ = 0;
    size_t count_ = 0;
    std::FILE* file_ = nullptr;
};

// An unnamed temporary file for spilled rows; it is gone however the process ends. Raises when
// none can be made.
std::FILE* openSpillFile();
// Rewinds and merges runs each already in `less` order into one stream in that order; ties go to
// the earlier run. Takes the files over.
std::unique_ptr<RowIterator> mergeRuns(std::vector<std::FILE*> runs, RowLess less);
// Reads back the rows written to `file`, from its start, and closes it when done with.
std::unique_ptr<RowIterator> readRows(std::FILE* file);

// The rough memory a row takes, for the budget.
size_t rowFootprint(const Row& row);

// Writes and reads rows in a private binary form (for spill files only).
void writeRow(std::FILE* f, const Row& row);
bool readRow(std::FILE* f, Row& row);

}  // namespace jet::sql
