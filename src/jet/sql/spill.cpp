/*
 * Implements the sorter, the spool and the spill file format declared in spill.h. A row is written
 * as a uint32 value count, then each value as a one-byte kind tag and a payload for that kind;
 * text and binary carry a uint64 length first. ExternalSorter stable-sorts each batch once its
 * rowFootprint total reaches spillLimits().sortBytes and writes it as a run; finish merges the
 * runs with the last in-memory batch through MergeIterator. RowSpool appends its batches unsorted
 * to one file and reads them back through FileRows. Write failures and short reads raise rather
 * than return a status, and readers check for cancellation on every row.
 */
#include "jet/sql/spill.h"

#include <algorithm>
#include <cstring>
#include <queue>

#include "jet/common/error.h"
#include "jet/common/cancellation.h"

namespace jet::sql {

// Function-local static: one instance per process, built on first call, and its fields may be
// changed through the returned reference.
SpillLimits& spillLimits() {
    static SpillLimits limits;
    return limits;
}

namespace {

[[noreturn]] void spillFailed() {
    raise(err::Generic, "一時ファイルに書き込めません (並べ替えの作業領域)");
}

void put(std::FILE* f, const void* data, size_t n) {
    if (n && std::fwrite(data, 1, n, f) != n) spillFailed();
}

template <typename T>
void putPod(std::FILE* f, const T& v) {
    put(f, &v, sizeof v);
}

// Returns false on a short read; each caller decides whether that is an error.
bool get(std::FILE* f, void* data, size_t n) { return n == 0 || std::fread(data, 1, n, f) == n; }

template <typename T>
T getPod(std::FILE* f) {
    T v{};
    if (!get(f, &v, sizeof v)) raise(err::Generic, "一時ファイルを読めません (並べ替えの作業領域)");
    return v;
}

void putBytes(std::FILE* f, const void* data, size_t n) {
    putPod<uint64_t>(f, n);
    put(f, data, n);
}

template <typename Container>
Container getBytes(std::FILE* f) {
    auto n = getPod<uint64_t>(f);
    // The buffer is sized from the length stored in the file before the bytes are read.
    Container c(n, 0);
    if (!get(f, c.data(), n)) raise(err::Generic, "一時ファイルを読めません (並べ替えの作業領域)");
    return c;
}

void writeValue(std::FILE* f, const Value& v) {
    putPod<uint8_t>(f, static_cast<uint8_t>(v.kind()));
    switch (v.kind()) {
    case ValueKind::Null: break;
    case ValueKind::Boolean: putPod<uint8_t>(f, v.asBoolean()); break;
    case ValueKind::Byte: putPod(f, v.asByte()); break;
    case ValueKind::Integer: putPod(f, v.asInteger()); break;
    case ValueKind::Long: putPod(f, v.asLong()); break;
    case ValueKind::Currency: putPod(f, v.asCurrency().scaled); break;
    case ValueKind::Single: putPod(f, v.asSingle()); break;
    case ValueKind::Double: putPod(f, v.asDouble()); break;
    case ValueKind::DateTime: putPod(f, v.asDateTime().days); break;
    case ValueKind::Text: putBytes(f, v.asText().data(), v.asText().size()); break;
    case ValueKind::Binary: putBytes(f, v.asBinary().data(), v.asBinary().size()); break;
    // A GUID is always 16 bytes, so it has no length prefix.
    case ValueKind::Guid: put(f, v.asGuid().bytes.data(), 16); break;
    case ValueKind::Decimal: {
        const DecimalValue& d = v.asDecimal();
        putPod(f, d.magnitude);
        putPod(f, d.scale);
        putPod<uint8_t>(f, d.negative);
        break;
    }
    }
}

Value readValue(std::FILE* f) {
    switch (static_cast<ValueKind>(getPod<uint8_t>(f))) {
    case ValueKind::Null: return Value();
    case ValueKind::Boolean: return Value::boolean(getPod<uint8_t>(f) != 0);
    case ValueKind::Byte: return Value::byte(getPod<uint8_t>(f));
    // Each read width must match the size of what writeValue wrote for that kind, or every later
    // value in the file is read misaligned.
    case ValueKind::Integer: return Value::integer(getPod<int16_t>(f));
    case ValueKind::Long: return Value::longInt(getPod<int32_t>(f));
    case ValueKind::Currency: return Value::currency(getPod<int64_t>(f));
    case ValueKind::Single: return Value::single(getPod<float>(f));
    case ValueKind::Double: return Value::dbl(getPod<double>(f));
    case ValueKind::DateTime: return Value::dateTime(getPod<double>(f));
    case ValueKind::Text: return Value::text(getBytes<std::string>(f));
    case ValueKind::Binary: return Value::binary(getBytes<Bytes>(f));
    case ValueKind::Guid: {
        GuidValue g;
        if (!get(f, g.bytes.data(), 16)) raise(err::Generic, "一時ファイルを読めません (並べ替えの作業領域)");
        return Value::guid(g);
    }
    case ValueKind::Decimal: {
        DecimalValue d;
        d.magnitude = getPod<unsigned __int128>(f);
        d.scale = getPod<uint8_t>(f);
        d.negative = getPod<uint8_t>(f) != 0;
        return Value::decimal(d);
    }
    }
    // Reached only for a tag byte that matches no kind.
    raise(err::Generic, "一時ファイルを読めません (並べ替えの作業領域)");
}

// Merges the runs (and the last batch, still in memory). Ties go to the earlier source, which
// holds rows added earlier, so the whole sort stays stable.
class MergeIterator : public RowIterator {
public:
    // heads_ has one slot per run plus a last slot for the in-memory tail. In the comparator,
    // "true" ranks b above a, so the top holds the smallest head. For equal heads in sources 0 and
    // 1, cmp(1,0) is true (1 > 0), so source 0 wins; this keeps earlier sources first.
    MergeIterator(std::vector<std::FILE*> runs, std::vector<Row> tail, RowLess less)
        : runs_(std::move(runs)), tail_(std::move(tail)), less_(std::move(less)), heads_(runs_.size() + 1),
          heap_([this](size_t a, size_t b) {
              if (less_(heads_[b], heads_[a])) return true;
              if (less_(heads_[a], heads_[b])) return false;
              return a > b;
          }) {
        // The runs were left positioned at their end after writing.
        for (auto* f : runs_) std::rewind(f);
        for (size_t i = 0; i < heads_.size(); ++i)
            if (advance(i)) heap_.push(i);
    }
    ~MergeIterator() override {
        for (auto* f : runs_) std::fclose(f);
    }

    bool next(Row& row) override {
        checkCancelled();
        if (heap_.empty()) return false;
        size_t source = heap_.top();
        heap_.pop();
        // The head is moved out, and advance refills the slot before the index goes back into the
        // heap, so the heap only ever holds sources with a loaded head.
        row = std::move(heads_[source]);
        if (advance(source)) heap_.push(source);
        return true;
    }

private:
    bool advance(size_t source) {
        if (source < runs_.size()) return readRow(runs_[source], heads_[source]);
        if (tailAt_ >= tail_.size()) return false;
        heads_[source] = std::move(tail_[tailAt_++]);
        return true;
    }

    std::vector<std::FILE*> runs_;
    std::vector<Row> tail_;
    size_t tailAt_ = 0;
    RowLess less_;
    std::vector<Row> heads_;
    std::priority_queue<size_t, std::vector<size_t>, std::function<bool(size_t, size_t)>> heap_;
};

// The rows of one spill file, in the order they were written.
class FileRows : public RowIterator {
public:
    explicit FileRows(std::FILE* file) : file_(file) {}
    ~FileRows() override { std::fclose(file_); }
    bool next(Row& row) override {
        checkCancelled();
        return readRow(file_, row);
    }

private:
    std::FILE* file_;
};

}  // namespace

// Uses capacity rather than size so reserved buffers count too; other kinds count only as
// sizeof(Value).
size_t rowFootprint(const Row& row) {
    size_t bytes = sizeof(Row) + row.size() * sizeof(Value);
    for (const auto& v : row) {
        if (v.kind() == ValueKind::Text) bytes += v.asText().capacity();
        else if (v.kind() == ValueKind::Binary) bytes += v.asBinary().capacity();
    }
    return bytes;
}

void writeRow(std::FILE* f, const Row& row) {
    putPod<uint32_t>(f, static_cast<uint32_t>(row.size()));
    for (const auto& v : row) writeValue(f, v);
}

bool readRow(std::FILE* f, Row& row) {
    uint32_t n = 0;
    // A clean end of file at a row boundary ends the stream; ferror separates a failed read from
    // that end.
    if (std::fread(&n, sizeof n, 1, f) != 1) {
        if (std::ferror(f)) raise(err::Generic, "一時ファイルを読めません (並べ替えの作業領域)");
        return false;
    }
    row.clear();
    row.reserve(n);
    for (uint32_t i = 0; i < n; ++i) row.push_back(readValue(f));
    return true;
}

ExternalSorter::ExternalSorter(RowLess less) : less_(std::move(less)) {}

ExternalSorter::~ExternalSorter() {
    for (auto* f : runs_) std::fclose(f);
}

void ExternalSorter::add(Row row) {
    batchBytes_ += rowFootprint(row);
    batch_.push_back(std::move(row));
    // The row that crosses the limit is kept in the batch, so each run holds at least sortBytes of
    // rows.
    if (batchBytes_ >= spillLimits().sortBytes) spillBatch();
}

std::FILE* openSpillFile() {
    // tmpfile() is created unlinked: nothing is left behind, whatever way the process ends.
    std::FILE* f = std::tmpfile();
    if (!f) spillFailed();
    return f;
}

std::unique_ptr<RowIterator> mergeRuns(std::vector<std::FILE*> runs, RowLess less) {
    return std::make_unique<MergeIterator>(std::move(runs), std::vector<Row>{}, std::move(less));
}

std::unique_ptr<RowIterator> readRows(std::FILE* file) {
    std::rewind(file);
    return std::make_unique<FileRows>(file);
}

void ExternalSorter::spillBatch() {
    // A stable sort keeps add order within a run. Runs are written in add order and the tail comes
    // last, so the merge's tie-break keeps the whole sort stable.
    std::stable_sort(batch_.begin(), batch_.end(), less_);
    std::FILE* f = openSpillFile();
    runs_.push_back(f);
    for (const auto& row : batch_) writeRow(f, row);
    // Flushing pushes buffered rows into the file before the merge rewinds and reads it.
    if (std::fflush(f) != 0) spillFailed();
    batch_.clear();
    batch_.shrink_to_fit();
    batchBytes_ = 0;
}

std::unique_ptr<RowIterator> ExternalSorter::finish() {
    std::stable_sort(batch_.begin(), batch_.end(), less_);
    // With no runs, every row stayed in memory and no file is touched.
    if (runs_.empty()) return std::make_unique<MaterializedRows>(std::move(batch_));
    auto merged = std::make_unique<MergeIterator>(std::move(runs_), std::move(batch_), less_);
    // Emptied after the move so the destructor does not close files that MergeIterator now owns.
    runs_.clear();
    return merged;
}

}  // namespace jet::sql

namespace jet::sql {

RowSpool::~RowSpool() {
    if (file_) std::fclose(file_);
}

void RowSpool::add(Row row) {
    batchBytes_ += rowFootprint(row);
    batch_.push_back(std::move(row));
    ++count_;
    if (batchBytes_ >= spillLimits().spoolBytes) spillBatch();
}

void RowSpool::spillBatch() {
    // One file is opened at the first spill; later batches are appended to it, which keeps add
    // order.
    if (!file_) file_ = openSpillFile();
    for (const auto& row : batch_) writeRow(file_, row);
    batch_.clear();
    batchBytes_ = 0;
}

std::unique_ptr<RowIterator> RowSpool::finish() {
    if (!file_) return std::make_unique<MaterializedRows>(std::move(batch_));
    // The rows still in memory go to the end of the file, so every row is read back from one place
    // in order.
    spillBatch();
    if (std::fflush(file_) != 0) spillFailed();
    std::FILE* f = file_;
    // FileRows now owns the file and closes it; nulling file_ stops this destructor from closing
    // it too.
    file_ = nullptr;
    return readRows(f);
}

}  // namespace jet::sql
