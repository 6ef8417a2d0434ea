#pragma once
// Rows handed to a recordset one at a time, so that a large result is read as the cursor moves
// instead of all at once when it opens.
#include <memory>
#include <vector>

#include "jet/common/error.h"
#include "jet/common/value.h"

namespace jet::ado {

class RowStream {
public:
    virtual ~RowStream() = default;
    // Fills `row` with the next row; false after the last one.
    virtual Result<bool> next(std::vector<Value>& row) = 0;
};

// Rows already in memory (schema rowsets, tests).
class VectorRowStream : public RowStream {
public:
    explicit VectorRowStream(std::vector<std::vector<Value>> rows) : rows_(std::move(rows)) {}
    Result<bool> next(std::vector<Value>& row) override {
        if (pos_ >= rows_.size()) return false;
        row = std::move(rows_[pos_++]);
        return true;
    }

private:
    std::vector<std::vector<Value>> rows_;
    size_t pos_ = 0;
};

}  // namespace jet::ado
