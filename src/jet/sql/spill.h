#pragma once
// Sorting more rows than memory should hold: rows gather in memory up to a budget, each full
// batch is sorted and written to an unnamed temporary file as a run, and the runs are merged as
// they are read back. Small inputs never touch a file.
#include <cstddef>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include "jet/expr/plan.h"

namespace jet::sql {

// Bytes of rows a sort, DISTINCT or grouping may hold before it spills to disk, and the number of
// groups a grouping keeps in a hash table before it regroups by sorting. Process-wide; tests lower
// them to exercise the spilling paths on small inputs.
struct SpillLimits {
    size_t sortBytes = size_t(64) << 20;
    size_t hashGroups = 100000;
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

// The rough memory a row takes, for the budget.
size_t rowFootprint(const Row& row);

// Writes and reads rows in a private binary form (for spill files only).
void writeRow(std::FILE* f, const Row& row);
bool readRow(std::FILE* f, Row& row);

}  // namespace jet::sql
