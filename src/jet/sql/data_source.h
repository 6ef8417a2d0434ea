#pragma once
// The executor's view of stored data. The SQL engine reads tables only through these
// interfaces, so it runs the same over real .mdb files and over in-memory tables in tests.
// Implementations raise JetException for read failures (a damaged page, a lost file).
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "jet/common/value.h"
#include "jet/expr/collation.h"
#include "jet/expr/plan.h"
#include "jet/expr/row.h"

namespace jet::sql {

struct SourceColumn {
    std::string name;
    ColumnType type = ColumnType::Text;
    int size = 0;  // declared length of Text/Binary columns, else 0
};

struct SourceIndex {
    std::string name;
    std::vector<size_t> columns;  // positions in the table's column list, leading column first
    std::vector<bool> descending;
    bool unique = false;
    bool primary = false;
};

// A stored table's rows, read as every plan node reads its input (next() fills the row and says
// whether there was one), that can also tell where each row lies.
class RowCursor : public RowIterator {
public:
    // Where the row next() gave last is stored, in a form its source can turn back into a place
    // (statements that change rows find them this way); Null from a source that cannot say.
    virtual Value location() const { return Value(); }
};

// A condition a scan applies to each row before decoding the rest of it: the columns it reads
// (the others are Null when it runs) and the test. Rows that fail are never handed out, so a
// selective condition spares decoding most of the table.
struct RowTest {
    std::vector<bool> columns;
    std::function<bool(const Row&)> passes;
};

// The rows of a cursor that pass a test, for sources that decode whole rows anyway.
class TestedRows : public RowCursor {
public:
    TestedRows(std::unique_ptr<RowCursor> rows, RowTest test) : rows_(std::move(rows)), test_(std::move(test)) {}
    bool next(Row& row) override {
        while (rows_->next(row))
            if (test_.passes(row)) return true;
        return false;
    }
    Value location() const override { return rows_->location(); }

private:
    std::unique_ptr<RowCursor> rows_;
    RowTest test_;
};

// One end of an index range over the leading columns of an index. key may be shorter than the
// index (a prefix); values compare as SQL compares them (text without regard to case).
struct KeyBound {
    std::vector<Value> key;
    bool inclusive = true;
    // The last value is a text the column begins with (LIKE 'abc%'), not a whole value; a source
    // that cannot seek by it narrows by the values before it alone.
    bool textPrefix = false;
};

class TableSource {
public:
    virtual ~TableSource() = default;
    virtual const std::string& name() const = 0;
    virtual const std::vector<SourceColumn>& columns() const = 0;
    virtual const std::vector<SourceIndex>& indexes() const = 0;
    // Every row, in storage order.
    virtual std::unique_ptr<RowCursor> scan() = 0;
    // The rows that pass `test`, in storage order.
    virtual std::unique_ptr<RowCursor> scanWhere(RowTest test) {
        return std::make_unique<TestedRows>(scan(), std::move(test));
    }
    // The rows whose leading index columns lie between lower and upper (an absent bound is open).
    // It may return extra rows, never fewer: the executor still applies the full condition.
    virtual std::unique_ptr<RowCursor> seek(size_t index, const std::optional<KeyBound>& lower,
                                            const std::optional<KeyBound>& upper) = 0;
    // Whether seek() on that index narrows the rows for an equal value (a source may read the whole
    // table for a value it cannot put in the index's terms).
    virtual bool seekNarrows(size_t index, const Value& value) const { (void)index; (void)value; return true; }
    // Rows among which Min and Max of the index's leading column lie (for numbers and dates the
    // rows of the first entry that is not Null and of the last entry, none when there is none);
    // nullptr when the source cannot read the index's ends or cannot promise that.
    virtual std::unique_ptr<RowCursor> indexEnds(size_t index) { (void)index; return nullptr; }
    // Whether the index keys its leading column in the order SQL compares it (texts that differ
    // only in trailing blanks aside, which the key leaves out), so that indexEnds can answer and a
    // walk along the index (seek() without bounds) gives the column's values in ascending order.
    virtual bool ordersLikeSql(size_t index) const { (void)index; return false; }
    // The values of the index's leading column read from its keys alone, ascending, each once, in
    // rows of the table's shape (the other columns Null); only where keysHoldValues (text keys keep
    // no letter case, so they cannot give a text back).
    virtual bool keysHoldValues(size_t index) const { (void)index; return false; }
    virtual std::unique_ptr<RowCursor> leadingKeyValues(size_t index) { (void)index; return nullptr; }
    // Whether seek() gives its rows in the order of the index's keys (else in storage order), and
    // backward() can walk an index from its end.
    virtual bool seeksInKeyOrder() const { return false; }
    // Every row, in descending order of the index's keys; only where seeksInKeyOrder().
    virtual std::unique_ptr<RowCursor> backward(size_t index) { (void)index; return nullptr; }
    // The number of rows, or -1 when not known without reading them.
    virtual int64_t rowCount() const = 0;
    // Lets later scans and seeks fill in only the columns flagged (the others may come back Null),
    // so a statement that reads a few columns of wide rows skips decoding the rest, long values
    // above all. A source may ignore it.
    virtual void limitColumns(std::vector<bool> wanted) { (void)wanted; }
};

class SqlCatalog {
public:
    virtual ~SqlCatalog() = default;
    // The table of that name (compared without regard to case), or nullptr when there is none.
    virtual std::shared_ptr<TableSource> openTable(std::string_view name) = 0;
    // The SELECT text of a stored query (view) of that name, or nullopt when there is none.
    virtual std::optional<std::string> viewSql(std::string_view name) = 0;
    // How text compares in statements over these tables; nullptr: the folding order.
    virtual const Collation* collation() const { return nullptr; }
};

}  // namespace jet::sql
