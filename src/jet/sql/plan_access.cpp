// Reading tables (scan, index seek) and the streaming row-by-row nodes.
#include <algorithm>
#include <unordered_set>

#include "jet/common/column_types.h"
#include "jet/expr/conversions.h"
#include "jet/sql/plan_nodes.h"
#include "jet/common/cancellation.h"

namespace jet::sql {

namespace {

class CursorIterator : public RowIterator {
public:
    CursorIterator(std::unique_ptr<RowCursor> cursor, bool locate) : cursor_(std::move(cursor)), locate_(locate) {}
    bool next(Row& row) override {
        if (!cursor_->next(row)) return false;
        if (locate_) row.push_back(cursor_->location());
        return true;
    }

private:
    std::unique_ptr<RowCursor> cursor_;
    bool locate_;
};

class EmptyIterator : public RowIterator {
public:
    bool next(Row&) override { return false; }
};

bool isNumberColumn(ColumnType t) {
    switch (t) {
    case ColumnType::Boolean: case ColumnType::Byte: case ColumnType::Integer: case ColumnType::Long:
    case ColumnType::Currency: case ColumnType::Single: case ColumnType::Double: case ColumnType::DateTime:
    case ColumnType::Numeric:
        return true;
    default:
        return false;
    }
}

// A seek only narrows what the full condition then checks; where the key value's kind differs
// from the column's the index order says nothing useful, so the node reads the table instead.
bool seekable(ColumnType column, const Value& key) {
    if (key.kind() == ValueKind::Text) return isTextType(column);
    if (isNumericKind(key.kind())) return isNumberColumn(column);
    return false;
}

}  // namespace

std::unique_ptr<RowIterator> ScanNode::open(ExecContext&, const EvalScope*) const {
    return std::make_unique<CursorIterator>(table_->scan(), locate_);
}

std::unique_ptr<RowIterator> BackwardNode::open(ExecContext&, const EvalScope*) const {
    auto rows = table_->backward(index_);
    if (!rows) raise(err::Generic, "内部エラー: インデックスを逆順に読めません。");
    return std::make_unique<CursorIterator>(std::move(rows), locate_);
}

std::unique_ptr<RowIterator> IndexKeysNode::open(ExecContext&, const EvalScope*) const {
    auto values = table_->leadingKeyValues(index_);
    if (!values) raise(err::Generic, "内部エラー: インデックスのキーから値を読めません。");
    return std::make_unique<CursorIterator>(std::move(values), false);
}

std::unique_ptr<RowIterator> IndexEndsNode::open(ExecContext&, const EvalScope*) const {
    auto ends = table_->indexEnds(index_);
    return std::make_unique<CursorIterator>(ends ? std::move(ends) : table_->scan(), false);
}

std::unique_ptr<RowIterator> SeekNode::open(ExecContext& ctx, const EvalScope* outer) const {
    EvalScope scope{nullptr, outer};
    const SourceIndex& index = table_->indexes()[index_];
    const auto& columns = table_->columns();
    std::vector<Value> prefix;
    bool usable = true;
    auto keyFor = [&](const BoundPtr& e, size_t position) -> std::optional<Value> {
        Value v = evaluate(*e, scope, ctx);
        if (v.isNull()) return std::nullopt;  // nothing compares equal to Null
        if (!seekable(columns[index.columns[position]].type, v)) usable = false;
        return v;
    };
    for (size_t i = 0; i < equal_.size(); ++i) {
        auto v = keyFor(equal_[i], i);
        if (!v) return std::make_unique<EmptyIterator>();
        prefix.push_back(std::move(*v));
    }
    std::optional<KeyBound> lower, upper;
    if (!lower_ && !upper_) {
        lower = upper = KeyBound{prefix, true};
    }
    if (lower_) {
        auto v = keyFor(lower_->value, equal_.size());
        if (!v) return std::make_unique<EmptyIterator>();
        lower = KeyBound{prefix, lower_->inclusive, lower_->textPrefix};
        lower->key.push_back(std::move(*v));
    } else if (upper_ && !prefix.empty()) {
        lower = KeyBound{prefix, true};
    }
    if (upper_) {
        auto v = keyFor(upper_->value, equal_.size());
        if (!v) return std::make_unique<EmptyIterator>();
        upper = KeyBound{prefix, upper_->inclusive, upper_->textPrefix};
        upper->key.push_back(std::move(*v));
    } else if (lower_ && !prefix.empty()) {
        upper = KeyBound{prefix, true};
    }
    if (!usable) return std::make_unique<CursorIterator>(table_->scan(), locate_);
    return std::make_unique<CursorIterator>(table_->seek(index_, lower, upper), locate_);
}

namespace {

// The rows of one seek per value, each row once (text seeks read the keys that begin alike, so
// the seeks of "ab" and "ab " find the same rows).
class ValueSeeksIterator : public RowIterator {
public:
    ValueSeeksIterator(TableSource& table, size_t index, std::vector<Value> values, bool locate)
        : table_(table), index_(index), values_(std::move(values)), locate_(locate) {}
    bool next(Row& row) override {
        while (true) {
            if (!cursor_) {
                if (at_ >= values_.size()) return false;
                KeyBound bound{{values_[at_++]}, true};
                cursor_ = table_.seek(index_, bound, bound);
            }
            if (!cursor_->next(row)) {
                cursor_.reset();
                continue;
            }
            Value where = cursor_->location();
            if (!where.isNull() && !seen_.insert(where.asDouble()).second) continue;
            if (locate_) row.push_back(std::move(where));
            return true;
        }
    }

private:
    TableSource& table_;
    size_t index_;
    std::vector<Value> values_;
    bool locate_;
    size_t at_ = 0;
    std::unique_ptr<RowCursor> cursor_;
    std::unordered_set<double> seen_;
};

}  // namespace

std::unique_ptr<RowIterator> InSubquerySeekNode::open(ExecContext& ctx, const EvalScope* outer) const {
    EvalScope scope{nullptr, outer};
    readInSubquery(*in_, scope, ctx);
    const auto& set = in_->subquery->valueSet;
    // A seek costs a walk down the index and a row read out of order: beyond about one value in
    // eight rows, reading the table in storage order is cheaper.
    const int64_t rows = table_->rowCount();
    const ColumnType type = table_->columns()[table_->indexes()[index_].columns[0]].type;
    bool seeks = rows < 0 ? set.size() <= 1000 : static_cast<int64_t>(set.size()) * 8 <= rows;
    for (const auto& v : set) seeks = seeks && seekable(type, v) && table_->seekNarrows(index_, v);
    if (!seeks) return std::make_unique<CursorIterator>(table_->scan(), locate_);
    std::vector<Value> values(set.begin(), set.end());
    std::sort(values.begin(), values.end(), ValueOrderLess());
    return std::make_unique<ValueSeeksIterator>(*table_, index_, std::move(values), locate_);
}

std::unique_ptr<RowIterator> TableCountNode::open(ExecContext&, const EvalScope*) const {
    int64_t rows = table_->rowCount();
    if (rows < 0 || rows > INT32_MAX) raise(err::Generic, "内部エラー: テーブルの行数がわかりません。");
    Row counts(aggregates_, Value::longInt(static_cast<int32_t>(rows)));
    return std::make_unique<MaterializedRows>(std::vector<Row>{std::move(counts)});
}

FilterNode::FilterNode(PlanPtr input, std::vector<BoundPtr> conditions) : input_(std::move(input)) {
    for (auto& c : conditions) (isRowIndependent(*c) ? onceConditions_ : rowConditions_).push_back(std::move(c));
}

PlanPtr FilterNode::over(PlanPtr input) const {
    std::vector<BoundPtr> all = onceConditions_;
    all.insert(all.end(), rowConditions_.begin(), rowConditions_.end());
    return std::make_shared<FilterNode>(std::move(input), std::move(all));
}

namespace {

class FilterIterator : public RowIterator {
public:
    FilterIterator(std::unique_ptr<RowIterator> input, const std::vector<BoundPtr>& conditions, ExecContext& ctx,
                   const EvalScope* outer)
        : input_(std::move(input)), conditions_(conditions), ctx_(ctx), outer_(outer) {}
    bool next(Row& row) override {
        while (input_->next(row)) {
            checkCancelled();
            EvalScope scope{&row, outer_};
            bool keep = true;
            for (const auto& c : conditions_)
                if (!evaluateCondition(*c, scope, ctx_)) {
                    keep = false;
                    break;
                }
            if (keep) return true;
        }
        return false;
    }

private:
    std::unique_ptr<RowIterator> input_;
    const std::vector<BoundPtr>& conditions_;
    ExecContext& ctx_;
    const EvalScope* outer_;
};

class ProjectIterator : public RowIterator {
public:
    ProjectIterator(std::unique_ptr<RowIterator> input, const std::vector<BoundPtr>& exprs, ExecContext& ctx,
                    const EvalScope* outer)
        : input_(std::move(input)), exprs_(exprs), ctx_(ctx), outer_(outer) {}
    bool next(Row& row) override {
        if (!input_->next(in_)) return false;
        EvalScope scope{&in_, outer_};
        row.resize(exprs_.size());
        for (size_t i = 0; i < exprs_.size(); ++i) row[i] = evaluate(*exprs_[i], scope, ctx_);
        return true;
    }

private:
    std::unique_ptr<RowIterator> input_;
    const std::vector<BoundPtr>& exprs_;
    ExecContext& ctx_;
    const EvalScope* outer_;
    Row in_;
};

class ConcatIterator : public RowIterator {
public:
    ConcatIterator(const std::vector<PlanPtr>& inputs, ExecContext& ctx, const EvalScope* outer)
        : inputs_(inputs), ctx_(ctx), outer_(outer) {}
    bool next(Row& row) override {
        while (true) {
            if (!current_) {
                if (at_ >= inputs_.size()) return false;
                current_ = inputs_[at_++]->open(ctx_, outer_);
            }
            if (current_->next(row)) return true;
            current_.reset();
        }
    }

private:
    const std::vector<PlanPtr>& inputs_;
    ExecContext& ctx_;
    const EvalScope* outer_;
    size_t at_ = 0;
    std::unique_ptr<RowIterator> current_;
};

class TrimIterator : public RowIterator {
public:
    TrimIterator(std::unique_ptr<RowIterator> input, size_t width) : input_(std::move(input)), width_(width) {}
    bool next(Row& row) override {
        if (!input_->next(row)) return false;
        row.resize(width_);
        return true;
    }

private:
    std::unique_ptr<RowIterator> input_;
    size_t width_;
};

class RowsIterator : public RowIterator {
public:
    explicit RowsIterator(const std::vector<Row>& rows) : rows_(rows) {}
    bool next(Row& row) override {
        if (at_ >= rows_.size()) return false;
        row = rows_[at_++];
        return true;
    }

private:
    const std::vector<Row>& rows_;
    size_t at_ = 0;
};

}  // namespace

std::optional<FilterNode::ScanTest> FilterNode::scanTest(ExecContext& ctx, const EvalScope* outer) const {
    const auto* scan = dynamic_cast<const ScanNode*>(input_.get());
    if (!scan) return std::nullopt;
    size_t width = scan->table()->columns().size();
    std::vector<size_t> read;
    for (const auto& c : rowConditions_) {
        // A subquery may read this row's columns from inside, where collectColumns does not look.
        if (containsSubquery(*c)) return std::nullopt;
        collectColumns(*c, read);
    }
    ScanTest t;
    t.scan = scan;
    t.test.columns.assign(width, false);
    for (size_t column : read) {
        if (column >= width) return std::nullopt;
        t.test.columns[column] = true;
    }
    EvalScope none{nullptr, outer};
    for (const auto& c : onceConditions_)
        if (!evaluateCondition(*c, none, ctx)) {
            t.nothing = true;
            return t;
        }
    const std::vector<BoundPtr>* conditions = &rowConditions_;
    t.test.passes = [conditions, &ctx, outer](const Row& row) {
        checkCancelled();
        EvalScope scope{&row, outer};
        for (const auto& c : *conditions)
            if (!evaluateCondition(*c, scope, ctx)) return false;
        return true;
    };
    return t;
}

std::unique_ptr<RowIterator> ScanNode::openWhere(RowTest test) const {
    return std::make_unique<CursorIterator>(table_->scanWhere(std::move(test)), locate_);
}

std::unique_ptr<RowIterator> ProjectNode::openOver(std::unique_ptr<RowIterator> rows, ExecContext& ctx,
                                                   const EvalScope* outer) const {
    return std::make_unique<ProjectIterator>(std::move(rows), exprs_, ctx, outer);
}

std::unique_ptr<RowIterator> FilterNode::open(ExecContext& ctx, const EvalScope* outer) const {
    // Over a table scan the conditions are tested as each row is decoded, before its other columns.
    if (!rowConditions_.empty())
        if (auto t = scanTest(ctx, outer)) {
            if (t->nothing) return std::make_unique<EmptyIterator>();
            return t->scan->openWhere(std::move(t->test));
        }
    EvalScope scope{nullptr, outer};
    for (const auto& c : onceConditions_)
        if (!evaluateCondition(*c, scope, ctx)) return std::make_unique<EmptyIterator>();
    auto input = input_->open(ctx, outer);
    if (rowConditions_.empty()) return input;
    return std::make_unique<FilterIterator>(std::move(input), rowConditions_, ctx, outer);
}

std::unique_ptr<RowIterator> ProjectNode::open(ExecContext& ctx, const EvalScope* outer) const {
    return std::make_unique<ProjectIterator>(input_->open(ctx, outer), exprs_, ctx, outer);
}

std::unique_ptr<RowIterator> ConcatNode::open(ExecContext& ctx, const EvalScope* outer) const {
    return std::make_unique<ConcatIterator>(inputs_, ctx, outer);
}

std::unique_ptr<RowIterator> TrimNode::open(ExecContext& ctx, const EvalScope* outer) const {
    return std::make_unique<TrimIterator>(input_->open(ctx, outer), width_);
}

std::unique_ptr<RowIterator> RowsNode::open(ExecContext&, const EvalScope*) const {
    return std::make_unique<RowsIterator>(rows_);
}

}  // namespace jet::sql
