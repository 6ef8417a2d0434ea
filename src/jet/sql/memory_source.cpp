#include "jet/sql/memory_source.h"

#include "jet/expr/text_util.h"
#include "jet/expr/value_ops.h"

namespace jet::sql {

class MemoryCursor : public RowCursor {
public:
    MemoryCursor(MemoryTable& table, std::vector<size_t> rowNumbers)
        : table_(table), rowNumbers_(std::move(rowNumbers)) {}
    bool next(Row& row) override {
        if (at_ >= rowNumbers_.size()) return false;
        row = table_.rows_[rowNumbers_[at_++]];
        ++table_.rowsRead_;
        return true;
    }

private:
    MemoryTable& table_;
    std::vector<size_t> rowNumbers_;
    size_t at_ = 0;
};

MemoryTable::MemoryTable(std::string name, std::vector<SourceColumn> columns)
    : name_(std::move(name)), columns_(std::move(columns)) {}

void MemoryTable::addRow(Row row) {
    row.resize(columns_.size());
    rows_.push_back(std::move(row));
}

void MemoryTable::addIndex(std::string name, const std::vector<std::string>& columnNames, bool unique, bool primary) {
    SourceIndex index;
    index.name = std::move(name);
    for (const auto& c : columnNames)
        for (size_t i = 0; i < columns_.size(); ++i)
            if (equalsIgnoreCase(columns_[i].name, c)) index.columns.push_back(i);
    index.descending.assign(index.columns.size(), false);
    index.unique = unique;
    index.primary = primary;
    indexes_.push_back(std::move(index));
}

std::unique_ptr<RowCursor> MemoryTable::scan() {
    ++scans_;
    std::vector<size_t> all(rows_.size());
    for (size_t i = 0; i < all.size(); ++i) all[i] = i;
    return std::make_unique<MemoryCursor>(*this, std::move(all));
}

namespace {

// Compares a row's leading index columns with a (prefix) key the way SQL compares values (text
// without regard to case); Null sorts first, as in an index.
int compareKey(const Row& row, const SourceIndex& index, const std::vector<Value>& key) {
    for (size_t i = 0; i < key.size() && i < index.columns.size(); ++i) {
        const Value& v = row[index.columns[i]];
        if (v.isNull() || key[i].isNull()) {
            if (v.isNull() != key[i].isNull()) return v.isNull() ? -1 : 1;
            continue;
        }
        int c = *compare(v, key[i]);
        if (c != 0) return c;
    }
    return 0;
}

}  // namespace

std::unique_ptr<RowCursor> MemoryTable::seek(size_t indexNumber, const std::optional<KeyBound>& lowerBound,
                                             const std::optional<KeyBound>& upperBound) {
    ++seeks_;
    const SourceIndex& index = indexes_.at(indexNumber);
    std::vector<size_t> hits;
    auto wholeValues = [](const std::optional<KeyBound>& bound) {
        std::optional<KeyBound> whole = bound;
        if (whole && whole->textPrefix) {
            whole->key.pop_back();
            whole->inclusive = true;
            whole->textPrefix = false;
        }
        return whole;
    };
    const std::optional<KeyBound> lower = wholeValues(lowerBound), upper = wholeValues(upperBound);
    for (size_t i = 0; i < rows_.size(); ++i) {
        if (lower) {
            int c = compareKey(rows_[i], index, lower->key);
            if (c < 0 || (c == 0 && !lower->inclusive)) continue;
        }
        if (upper) {
            int c = compareKey(rows_[i], index, upper->key);
            if (c > 0 || (c == 0 && !upper->inclusive)) continue;
        }
        hits.push_back(i);
    }
    return std::make_unique<MemoryCursor>(*this, std::move(hits));
}

std::shared_ptr<MemoryTable> MemoryCatalog::addTable(std::string name, std::vector<SourceColumn> columns) {
    auto table = std::make_shared<MemoryTable>(name, std::move(columns));
    tables_[upperAscii(name)] = table;
    return table;
}

void MemoryCatalog::addView(std::string name, std::string selectSql) { views_[upperAscii(name)] = std::move(selectSql); }

std::shared_ptr<TableSource> MemoryCatalog::openTable(std::string_view name) {
    auto it = tables_.find(upperAscii(name));
    return it == tables_.end() ? nullptr : it->second;
}

std::optional<std::string> MemoryCatalog::viewSql(std::string_view name) {
    auto it = views_.find(upperAscii(name));
    if (it == views_.end()) return std::nullopt;
    return it->second;
}

}  // namespace jet::sql
