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
    // Fills `row` with the next row and says whether there was one; false also when a failure
    // stopped the rows, which status() then holds.
    virtual bool next(std::vector<Value>& row) = 0;
    virtual const Status& status() const = 0;
};

// Rows already in memory (schema rowsets, tests).
class VectorRowStream : public RowStream {
public:
    explicit VectorRowStream(std::vector<std::vector<Value>> rows) : rows_(std::move(rows)) {}
    bool next(std::vector<Value>& row) override {
        if (pos_ >= rows_.size()) return false;
        row = std::move(rows_[pos_++]);
        return true;
    }
    const Status& status() const override { return ok_; }

private:
    Status ok_;
    std::vector<std::vector<Value>> rows_;
    size_t pos_ = 0;
};

}  // namespace jet::ado
