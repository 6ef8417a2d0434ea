#include "jet/sql/database_source.h"

#include <algorithm>

#include "jet/index/index_cursor.h"
#include "jet/index/index_keys.h"
#include "jet/index/key_codec.h"
#include "jet/index/pager_page_source.h"
#include "jet/catalog/stored_query_source.h"
#include "jet/expr/conversions.h"
#include "jet/sql/database_source_text_keys.h"
#include "jet/expr/value_ops.h"
#include "jet/rows/table_cursor.h"
#include "jet/common/cancellation.h"

namespace jet::sql {

namespace {

// Every row of a table in storage order. With a test, each row is first decoded in the test's
// columns only; a row that passes is read again in every wanted column, unless the test's columns
// already cover them.
class ScanRows : public RowCursor {
public:
    ScanRows(std::shared_ptr<const TableDef> def, const FileContext& ctx, const std::vector<bool>& wanted)
        : def_(std::move(def)), cursor_(ctx, *def_) {
        cursor_.setWantedColumns(wanted);
    }
    ScanRows(std::shared_ptr<const TableDef> def, const FileContext& ctx, const std::vector<bool>& wanted, RowTest test)
        : def_(std::move(def)), cursor_(ctx, *def_), test_(std::move(test)) {
        cursor_.setWantedColumns(test_->columns);
        for (size_t i = 0; i < def_->columns.size(); ++i) {
            bool want = wanted.empty() || (i < wanted.size() && wanted[i]);
            if (want && !(i < test_->columns.size() && test_->columns[i])) {
                rest_ = std::make_unique<TableCursor>(ctx, *def_);
                rest_->setWantedColumns(wanted);
                break;
            }
        }
    }
    bool next(Row& row) override {
        while (true) {
            checkCancelled();
            if (!cursor_.next()) {
                raiseIfFailed(cursor_.status());
                return false;
            }
            if (test_ && !test_->passes(cursor_.values())) continue;
            if (!rest_) {
                row = cursor_.values();
                return true;
            }
            auto whole = rest_->readRow(cursor_.location());
            if (!whole.isOk()) raise(whole.error());
            row = std::move(*whole);
            return true;
        }
    }
    Value location() const override { return rowLocationValue(cursor_.location()); }

private:
    std::shared_ptr<const TableDef> def_;
    TableCursor cursor_;
    std::optional<RowTest> test_;
    std::unique_ptr<TableCursor> rest_;  // reads a passing row's other columns
};

bool isText(ColumnType t) { return t == ColumnType::Text || t == ColumnType::Memo; }

bool seekableType(ColumnType t) {
    switch (t) {
    case ColumnType::Byte: case ColumnType::Integer: case ColumnType::Long: case ColumnType::Currency:
    case ColumnType::Single: case ColumnType::Double: case ColumnType::DateTime:
        return true;
    default:
        return false;
    }
}

// An index the executor may seek: its leading ascending number or date columns, then possibly one
// text column. Text keys order text differently from SQL, so a text column is sought through the
// keys that begin with sort bytes the wanted texts share (database_source_text_keys.h), and
// nothing after it can narrow.
struct SeekableIndex {
    index::IndexKeyLayout layout;  // the whole key of the physical index
    uint32_t root = 0;
    size_t usableColumns = 0;
    bool endsInText = false;
};

// Rows found through an index range: the key of each entry is checked against the upper bound
// (and the lower bound when it is exclusive); each row is then read by its location.
class IndexRangeRows : public RowCursor {
public:
    IndexRangeRows(Database& db, std::shared_ptr<const TableDef> def, const std::vector<bool>& wanted,
                   const SeekableIndex& index, std::optional<Bytes> lower, bool lowerInclusive, std::optional<Bytes> upper,
                   bool upperInclusive)
        : def_(std::move(def)), pages_(db.pager(), db.format().version), cursor_(pages_, index.root),
          rows_(db.context(), *def_), lower_(std::move(lower)), lowerInclusive_(lowerInclusive),
          upper_(std::move(upper)), upperInclusive_(upperInclusive) {
        rows_.setWantedColumns(wanted);
        if (lower_) cursor_.seek(*lower_);
        else cursor_.first();
        raiseIfFailed(cursor_.status());
    }

    bool next(Row& row) override {
        while (!cursor_.atEnd()) {
            checkCancelled();
            const index::IndexEntry& entry = cursor_.entry();
            if (upper_) {
                int c = comparePrefix(entry.key, *upper_);
                if (c > 0 || (c == 0 && !upperInclusive_)) return false;
            }
            bool skip = lower_ && !lowerInclusive_ && comparePrefix(entry.key, *lower_) == 0;
            RowLocation loc{entry.row.page, entry.row.row};
            cursor_.next();
            raiseIfFailed(cursor_.status());
            if (skip) continue;
            auto values = rows_.readRow(loc);
            if (!values.isOk()) raise(values.error());
            row = std::move(values.value());
            last_ = loc;
            return true;
        }
        return false;
    }
    Value location() const override { return rowLocationValue(last_); }

private:
    static int comparePrefix(const Bytes& key, const Bytes& bound) {
        size_t n = std::min(key.size(), bound.size());
        int c = index::compareKeys(std::span<const uint8_t>(key.data(), n), bound);
        if (c == 0 && key.size() < bound.size()) return -1;
        return c;
    }

    std::shared_ptr<const TableDef> def_;
    index::PagerPageSource pages_;
    index::IndexCursor cursor_;
    TableCursor rows_;
    std::optional<Bytes> lower_;
    bool lowerInclusive_;
    std::optional<Bytes> upper_;
    bool upperInclusive_;
    RowLocation last_;
};

// Every row of a table from the last entry of an index to its first.
class IndexBackwardRows : public RowCursor {
public:
    IndexBackwardRows(Database& db, std::shared_ptr<const TableDef> def, const std::vector<bool>& wanted,
                      const SeekableIndex& index)
        : def_(std::move(def)), pages_(db.pager(), db.format().version), cursor_(pages_, index.root),
          rows_(db.context(), *def_) {
        rows_.setWantedColumns(wanted);
        cursor_.last();
        raiseIfFailed(cursor_.status());
    }

    bool next(Row& row) override {
        if (cursor_.atEnd()) return false;
        checkCancelled();
        last_ = RowLocation{cursor_.entry().row.page, cursor_.entry().row.row};
        cursor_.prev();
        raiseIfFailed(cursor_.status());
        auto values = rows_.readRow(last_);
        if (!values.isOk()) raise(values.error());
        row = std::move(values.value());
        return true;
    }
    Value location() const override { return rowLocationValue(last_); }

private:
    std::shared_ptr<const TableDef> def_;
    index::PagerPageSource pages_;
    index::IndexCursor cursor_;
    TableCursor rows_;
    RowLocation last_;
};

// The distinct values of an index's leading column, decoded from its keys, in rows of the table's
// shape.
class LeadingKeyValues : public RowCursor {
public:
    LeadingKeyValues(Database& db, const TableDef& def, const SeekableIndex& index)
        : pages_(db.pager(), db.format().version), cursor_(pages_, index.root),
          column_(index.layout.columns.front()), position_(static_cast<size_t>(index.layout.positions.front())),
          width_(def.columns.size()) {
        cursor_.first();
        raiseIfFailed(cursor_.status());
    }

    bool next(Row& row) override {
        for (; !cursor_.atEnd(); cursor_.next()) {
            checkCancelled();
            auto values = index::decodeKey(std::span<const index::KeyColumn>(&column_, 1), cursor_.entry().key);
            if (!values.isOk()) raise(values.error());
            Value& v = values.value()[0];
            if (any_ && v.kind() == last_.kind() && orderCompare(v, last_) == 0) continue;
            any_ = true;
            last_ = v;
            row.assign(width_, Value());
            row[position_] = std::move(v);
            cursor_.next();
            raiseIfFailed(cursor_.status());
            return true;
        }
        raiseIfFailed(cursor_.status());
        return false;
    }

private:
    index::PagerPageSource pages_;
    index::IndexCursor cursor_;
    index::KeyColumn column_;
    size_t position_, width_;
    bool any_ = false;
    Value last_;
};

// The rows at given places, in that order.
class LocatedRows : public RowCursor {
public:
    LocatedRows(Database& db, std::shared_ptr<const TableDef> def, const std::vector<bool>& wanted,
                std::vector<RowLocation> places)
        : def_(std::move(def)), rows_(db.context(), *def_), places_(std::move(places)) {
        rows_.setWantedColumns(wanted);
    }
    bool next(Row& row) override {
        if (at_ >= places_.size()) return false;
        auto values = rows_.readRow(places_[at_]);
        if (!values.isOk()) raise(values.error());
        row = std::move(values.value());
        ++at_;
        return true;
    }
    Value location() const override { return at_ == 0 ? Value() : rowLocationValue(places_[at_ - 1]); }

private:
    std::shared_ptr<const TableDef> def_;
    TableCursor rows_;
    std::vector<RowLocation> places_;
    size_t at_ = 0;
};

// The flag byte that starts the key of a Null in an ascending column.
constexpr uint8_t kAscendingNullFlag = 0x00;

class DatabaseTable : public TableSource {
public:
    DatabaseTable(Database& db, TableDef def, bool system)
        : db_(db), def_(std::make_shared<const TableDef>(std::move(def))), system_(system) {
        for (const auto& c : def_->columns) {
            int size = c.type == ColumnType::Text ? c.length / (db.format().version == JetVersion::Jet4 ? 2 : 1)
                     : c.type == ColumnType::Binary ? c.length : 0;
            columns_.push_back({c.name, c.type, size});
        }
        for (const auto& logical : def_->logicalIndexes) addIndex(logical);
    }

    const std::string& name() const override { return def_->name; }
    const std::vector<SourceColumn>& columns() const override { return columns_; }
    const std::vector<SourceIndex>& indexes() const override { return indexes_; }
    std::unique_ptr<RowCursor> scan() override { return std::make_unique<ScanRows>(def_, db_.context(), wanted_); }
    // Access keeps the count of a table's own rows exact, but leaves it behind in some system
    // tables (MSysQueries, MSysACEs), whose rows are then counted.
    int64_t rowCount() const override { return system_ ? -1 : int64_t(def_->rowCount); }
    std::unique_ptr<RowCursor> scanWhere(RowTest test) override {
        return std::make_unique<ScanRows>(def_, db_.context(), wanted_, std::move(test));
    }
    bool seeksInKeyOrder() const override { return true; }

    std::unique_ptr<RowCursor> backward(size_t number) override {
        return std::make_unique<IndexBackwardRows>(db_, def_, wanted_, seekable_.at(number));
    }

    bool ordersLikeSql(size_t number) const override {
        const auto& columns = seekable_.at(number).layout.columns;
        if (columns.empty()) return false;
        if (!isText(columns[0].type)) return true;
        // Memo keys hold only a value's first 255 characters; the Japanese order places characters
        // its tables do not know apart from SQL's comparison.
        return columns.size() == 1 && columns[0].type == ColumnType::Text &&
               columns[0].sortOrder != index::TextSortOrder::Japanese && textEqualitySeekable(columns[0]);
    }

    bool seekNarrows(size_t number, const Value& value) const override {
        return !value.isNull() && encode(seekable_.at(number), {value}).has_value();
    }

    bool keysHoldValues(size_t number) const override {
        const auto& columns = seekable_.at(number).layout.columns;
        return !columns.empty() && !isText(columns[0].type);
    }

    std::unique_ptr<RowCursor> leadingKeyValues(size_t number) override {
        if (!keysHoldValues(number)) return nullptr;
        return std::make_unique<LeadingKeyValues>(db_, *def_, seekable_.at(number));
    }

    std::unique_ptr<RowCursor> indexEnds(size_t number) override {
        const SeekableIndex& index = seekable_.at(number);
        if (!ordersLikeSql(number)) return nullptr;
        if (isText(index.layout.columns[0].type)) return textIndexEnds(index);
        index::PagerPageSource pages(db_.pager(), db_.format().version);
        index::IndexCursor cursor(pages, index.root);
        std::vector<RowLocation> ends;
        // Nulls sort first in an ascending key: the first entry with a value follows them.
        bool found = cursor.first();
        while (found && !cursor.entry().key.empty() && cursor.entry().key[0] == kAscendingNullFlag) {
            checkCancelled();
            found = cursor.next();
        }
        raiseIfFailed(cursor.status());
        if (found) ends.push_back({cursor.entry().row.page, cursor.entry().row.row});
        if (cursor.last()) ends.push_back({cursor.entry().row.page, cursor.entry().row.row});
        raiseIfFailed(cursor.status());
        return std::make_unique<LocatedRows>(db_, def_, wanted_, std::move(ends));
    }
    void limitColumns(std::vector<bool> wanted) override { wanted_ = std::move(wanted); }

    std::unique_ptr<RowCursor> seek(size_t number, const std::optional<KeyBound>& lower,
                                    const std::optional<KeyBound>& upper) override {
        const SeekableIndex& index = seekable_.at(number);
        const size_t textAt = index.usableColumns - 1;
        bool reachesText = index.endsInText && ((lower && lower->key.size() > textAt) ||
                                                (upper && upper->key.size() > textAt));
        if (reachesText) {
            auto keys = textSeekKeys(index, lower, upper);
            if (!keys) return scan();
            return std::make_unique<IndexRangeRows>(db_, def_, wanted_, index, std::move(keys->lower), true,
                                                    std::move(keys->upper), true);
        }
        auto lowerKey = lower ? encode(index, lower->key) : std::optional<Bytes>();
        auto upperKey = upper ? encode(index, upper->key) : std::optional<Bytes>();
        // A bound that cannot be put in the index's terms exactly gives no narrowing at all.
        if ((lower && !lowerKey) || (upper && !upperKey)) return scan();
        return std::make_unique<IndexRangeRows>(db_, def_, wanted_, index, lowerKey, lower ? lower->inclusive : true,
                                                upperKey, upper ? upper->inclusive : true);
    }

private:
    // The rows among which Min and Max of a text index's column lie: the entries at each end that
    // share the end's key (texts equal but for letter case or trailing blanks), and the texts whose
    // key comes earlier or later but which SQL may still place beyond the end text
    // (textEndNeighbourKeys). Nothing when those cannot be told.
    std::unique_ptr<RowCursor> textIndexEnds(const SeekableIndex& index) {
        index::PagerPageSource pages(db_.pager(), db_.format().version);
        index::IndexCursor cursor(pages, index.root);
        std::vector<RowLocation> places;
        auto place = [&] { places.push_back({cursor.entry().row.page, cursor.entry().row.row}); };
        bool found = cursor.first();
        while (found && !cursor.entry().key.empty() && cursor.entry().key[0] == kAscendingNullFlag) {
            checkCancelled();
            found = cursor.next();
        }
        raiseIfFailed(cursor.status());
        if (!found) return std::make_unique<LocatedRows>(db_, def_, wanted_, std::move(places));
        std::vector<size_t> endsAt;  // where each end's run starts in places
        const Bytes firstKey = cursor.entry().key;
        endsAt.push_back(places.size());
        for (; found && cursor.entry().key == firstKey; found = cursor.next()) {
            checkCancelled();
            place();
        }
        raiseIfFailed(cursor.status());
        cursor.last();
        const Bytes lastKey = cursor.entry().key;
        endsAt.push_back(places.size());
        for (found = !cursor.atEnd(); found && cursor.entry().key == lastKey; found = cursor.prev()) {
            checkCancelled();
            place();
        }
        raiseIfFailed(cursor.status());

        const auto& column = index.layout.columns[0];
        const size_t position = static_cast<size_t>(index.layout.positions[0]);
        TableCursor rows(db_.context(), *def_);
        std::vector<bool> only(def_->columns.size(), false);
        only[position] = true;
        rows.setWantedColumns(only);
        for (size_t i = 0; i < endsAt.size(); ++i) {
            const Bytes& endKey = i == 0 ? firstKey : lastKey;
            auto values = rows.readRow(places[endsAt[i]]);
            if (!values.isOk()) raise(values.error());
            const Value& text = values.value()[position];
            if (text.kind() != ValueKind::Text) return nullptr;
            // The key the file holds must be the one SQL's comparison makes of the text.
            Bytes own;
            if (!index::appendKeyColumn(own, column, text) || own != endKey) return nullptr;
            auto neighbours = textEndNeighbourKeys(column, text.asText());
            if (!neighbours) return nullptr;
            for (const auto& range : *neighbours) {
                IndexRangeRows near(db_, def_, only, index, range.lower, true, range.upper, true);
                Row row;
                while (near.next(row)) places.push_back(*rowLocationFrom(near.location()));
            }
        }
        std::sort(places.begin(), places.end(), [](const RowLocation& a, const RowLocation& b) {
            return a.page != b.page ? a.page < b.page : a.row < b.row;
        });
        places.erase(std::unique(places.begin(), places.end()), places.end());
        return std::make_unique<LocatedRows>(db_, def_, wanted_, std::move(places));
    }

    void addIndex(const LogicalIndex& logical) {
        // A relationship's index that shares its keys with an index of the table's own (Access names
        // these ".rI" and the like) adds no way in, only a confusing name in plans.
        if (logical.isForeignKey())
            for (const auto& other : def_->logicalIndexes)
                if (!other.isForeignKey() && other.realIndexNumber == logical.realIndexNumber) return;
        const RealIndex* real = nullptr;
        for (const auto& r : def_->realIndexes)
            if (r.number == logical.realIndexNumber) real = &r;
        if (!real || real->firstPage == 0) return;
        auto layout = index::keyLayoutFor(*def_, *real, db_.format().version);
        if (!layout.isOk()) return;
        size_t usable = 0;
        auto ascendingOf = [&](size_t i, auto test) {
            return i < real->columns.size() && real->columns[i].ascending && layout->positions[i] >= 0 &&
                   test(def_->columns[layout->positions[i]].type);
        };
        while (ascendingOf(usable, seekableType)) ++usable;
        bool endsInText = ascendingOf(usable, isText) && textEqualitySeekable(layout->columns[usable]);
        if (endsInText) ++usable;
        if (usable == 0) return;
        SourceIndex info;
        info.name = logical.name;
        for (size_t i = 0; i < usable; ++i) {
            info.columns.push_back(static_cast<size_t>(layout->positions[i]));
            info.descending.push_back(false);
        }
        info.unique = logical.isUnique() && usable == real->columns.size() && !endsInText;
        info.primary = logical.isPrimary();
        indexes_.push_back(std::move(info));
        seekable_.push_back(SeekableIndex{std::move(layout.value()), real->firstPage, usable, endsInText});
    }

    // The keys to read when a bound reaches the index's text column: the equal leading columns,
    // then the keys of the texts that are equal to a value, begin with a LIKE prefix, or lie between
    // two texts. A one-sided text range has no such keys.
    std::optional<TextKeyRange> textSeekKeys(const SeekableIndex& index, const std::optional<KeyBound>& lower,
                                             const std::optional<KeyBound>& upper) const {
        const size_t textAt = index.usableColumns - 1;
        auto textOf = [&](const std::optional<KeyBound>& b) -> const Value* {
            return b && b->key.size() > textAt && b->key[textAt].kind() == ValueKind::Text ? &b->key[textAt] : nullptr;
        };
        const Value* low = textOf(lower);
        const Value* high = textOf(upper);
        if (!low && !high) return std::nullopt;
        const KeyBound& reaching = low ? *lower : *upper;
        auto leading = encode(index, std::vector<Value>(reaching.key.begin(), reaching.key.begin() + long(textAt)));
        if (!leading) return std::nullopt;
        const auto& column = index.layout.columns[textAt];
        std::optional<TextKeyRange> text;
        const Value* prefix = low && lower->textPrefix ? low : high && upper->textPrefix ? high : nullptr;
        if (!prefix && low && high && low->asText() == high->asText() && lower->inclusive && upper->inclusive)
            prefix = low;
        if (prefix) {
            if (auto bytes = textEqualityPrefix(column, prefix->asText())) text = TextKeyRange{*bytes, *bytes};
        } else if (low && high) {
            text = textRangeKeys(column, low->asText(), high->asText());
        }
        if (!text) return std::nullopt;
        TextKeyRange keys{*leading, *leading};
        keys.lower.insert(keys.lower.end(), text->lower.begin(), text->lower.end());
        keys.upper.insert(keys.upper.end(), text->upper.begin(), text->upper.end());
        return keys;
    }

    // The key bytes of a prefix of the index's columns, or nothing when a value does not convert
    // exactly to its column's type. A text value gives the start that all keys equal to it share.
    std::optional<Bytes> encode(const SeekableIndex& index, const std::vector<Value>& values) const {
        Bytes key;
        for (size_t i = 0; i < values.size() && i < index.usableColumns; ++i) {
            const auto& column = index.layout.columns[i];
            if (isText(column.type)) {
                if (values[i].kind() != ValueKind::Text) return std::nullopt;
                auto prefix = textEqualityPrefix(column, values[i].asText());
                if (!prefix) return std::nullopt;
                key.insert(key.end(), prefix->begin(), prefix->end());
                continue;
            }
            Value converted;
            try {
                converted = convertTo(values[i], valueKindOf(column.type));
            } catch (const JetException&) {
                return std::nullopt;
            }
            auto same = compare(converted, values[i]);
            if (!same || *same != 0) return std::nullopt;
            if (!index::appendKeyColumn(key, column, converted)) return std::nullopt;
        }
        return key;
    }

    Database& db_;
    std::shared_ptr<const TableDef> def_;
    bool system_;
    std::vector<SourceColumn> columns_;
    std::vector<SourceIndex> indexes_;
    std::vector<SeekableIndex> seekable_;
    std::vector<bool> wanted_;  // empty: every column
};

}  // namespace

// A page number and a row number fit a double exactly, and a double is a value every operator
// already carries, hashes and compares.
Value rowLocationValue(RowLocation loc) { return Value::dbl(static_cast<double>(loc.page) * 65536.0 + loc.row); }

std::optional<RowLocation> rowLocationFrom(const Value& v) {
    if (v.kind() != ValueKind::Double) return std::nullopt;
    double packed = v.asDouble();
    if (!(packed >= 0) || packed >= 281474976710656.0) return std::nullopt;
    auto whole = static_cast<uint64_t>(packed);
    return RowLocation{static_cast<uint32_t>(whole >> 16), static_cast<uint16_t>(whole & 0xFFFF)};
}

std::shared_ptr<TableSource> DatabaseSource::openTable(std::string_view name) {
    const CatalogEntry* entry = db_.catalog().find(name, object_type::Table);
    if (!entry) return nullptr;
    auto def = db_.tableDef(entry->name);
    if (!def.isOk()) raise(def.error());
    return std::make_shared<DatabaseTable>(db_, std::move(def.value()), entry->isSystem());
}

std::optional<std::string> DatabaseSource::viewSql(std::string_view name) {
    if (!db_.catalog().find(name, object_type::Query)) return std::nullopt;
    auto query = readStoredQuery(db_.context(), db_.catalog(), name);
    if (!query.isOk()) raise(query.error());
    switch (query->type) {
    case QueryType::Select:
    case QueryType::Union:
    case QueryType::Crosstab:
        return query->sql;
    default:
        return std::nullopt;
    }
}

}  // namespace jet::sql
