#include "jet/ado/recordset.h"

#include <algorithm>

#include "jet/ado/ado_errors.h"
#include "jet/ado/backend.h"
#include "jet/ado/connection.h"
#include "jet/ado/value_text.h"

namespace jet::ado {

Recordset::~Recordset() = default;

std::unique_ptr<Recordset> Recordset::fromRows(std::vector<FieldInfo> fields, std::unique_ptr<RowStream> rows) {
    auto rs = std::make_unique<Recordset>();
    rs->setFields(std::move(fields));
    rs->stream_ = std::move(rows);
    rs->streamDone_ = false;
    rs->open_ = true;
    rs->position_ = 0;
    rs->fetchUpTo(0);  // an error here shows again on the first move
    return rs;
}

void Recordset::setFields(std::vector<FieldInfo> infos) {
    fields_.items_.clear();
    for (size_t i = 0; i < infos.size(); ++i) fields_.items_.emplace_back(this, i, std::move(infos[i]));
}

Status Recordset::Open(const std::string& sql, const std::string& connectionString, CursorType cursorType,
                       LockType lockType) {
    if (open_) return objectOpen();
    auto connection = std::make_shared<Connection>();
    if (Status s = connection->Open(connectionString); !s) return s;
    if (Status s = Open(sql, *connection, cursorType, lockType); !s) return s;
    ownConnection_ = std::move(connection);
    return Status::ok();
}

Status Recordset::Open(const std::string& sql, Connection& connection, CursorType cursorType, LockType lockType) {
    if (open_) return objectOpen();
    if (!connection.isOpen()) return connectionUnusable();
    forwardOnly_ = cursorType == CursorType::ForwardOnly;
    return openOn(*connection.backend(), connection.provider(), sql, lockType);
}

Status Recordset::openOn(Backend& backend, Provider provider, const std::string& sql, LockType lockType) {
    auto hold = backend.lock().enter();
    if (!hold.isOk()) return hold.error();
    auto scope = backend.cancelScope();
    auto result = backend.query(sql);
    if (!result.isOk()) return backend.spendCancel(Status(result.error()));
    std::vector<FieldInfo> infos;
    for (const auto& c : result->columns) infos.push_back(FieldInfo::fromColumn(c, provider));
    setFields(std::move(infos));
    rows_.clear();
    base_ = 0;
    stream_ = std::move(result->rows);
    streamDone_ = stream_ == nullptr;
    baseTable_ = result->baseTable;
    backend_ = &backend;
    lockType_ = lockType;
    open_ = true;
    position_ = 0;
    if (auto first = fetchUpTo(0); !first.isOk()) {
        Close();
        return first.error();
    }
    return Status::ok();
}

void Recordset::Close() {
    rows_.clear();
    base_ = 0;
    stream_.reset();
    streamDone_ = true;
    fields_.items_.clear();
    pendingRow_.reset();
    backend_ = nullptr;
    ownConnection_.reset();
    open_ = false;
    position_ = -1;
}

Result<bool> Recordset::fetchUpTo(int64_t index) {
    if (loadedEnd() > index || streamDone_) return index < loadedEnd();
    // Rows of a schema rowset are in memory already; a query's come from the database.
    std::optional<DatabaseHold> hold;
    std::optional<CancelScope> scope;
    if (backend_) {
        auto entered = backend_->lock().enter();
        if (!entered.isOk()) return entered.error();
        hold = std::move(entered.value());
        scope.emplace(backend_->cancelFlag());
    }
    while (loadedEnd() <= index && !streamDone_) {
        std::vector<Value> row;
        if (!stream_->next(row)) {
            if (!stream_->status().isOk()) {
                Status failed = stream_->status();
                if (backend_) backend_->spendCancel(failed);
                return failed.error();
            }
            streamDone_ = true;
            stream_.reset();
            break;
        }
        if (forwardOnly_ && !rows_.empty() && base_ < position_) {
            // Nothing can move back to the rows behind the current one.
            const auto behind = std::min<int64_t>(position_ - base_, static_cast<int64_t>(rows_.size()));
            rows_.erase(rows_.begin(), rows_.begin() + behind);
            base_ += behind;
        }
        rows_.push_back(std::move(row));
    }
    return index < loadedEnd();
}

bool Recordset::IsEOF() const { return !open_ || rows_.empty() || position_ >= loadedEnd(); }

bool Recordset::IsBOF() const { return !open_ || rows_.empty() || position_ < 0; }

Status Recordset::MoveFirst() {
    if (!open_) return objectClosed();
    if (base_ > 0) return notCapable();
    position_ = 0;
    return Status::ok();
}

Status Recordset::MoveNext() {
    if (!open_) return objectClosed();
    if (IsEOF()) return noCurrentRecord();
    pendingRow_.reset();
    ++position_;
    if (auto r = fetchUpTo(position_); !r.isOk()) return r.error();
    return Status::ok();
}

Status Recordset::MoveLast() {
    if (!open_) return objectClosed();
    if (forwardOnly_) return notCapable();
    if (auto r = fetchUpTo(INT64_MAX - 1); !r.isOk()) return r.error();
    if (rows_.empty()) return noCurrentRecord();
    position_ = loadedEnd() - 1;
    return Status::ok();
}

int32_t Recordset::RecordCount() {
    if (!open_ || forwardOnly_) return -1;
    if (auto r = fetchUpTo(INT64_MAX - 1); !r.isOk()) return -1;
    return static_cast<int32_t>(rows_.size());
}

Result<std::string> Recordset::GetString(int32_t format, int32_t numRows, const std::string& columnDelimiter,
                                         const std::string& rowDelimiter, const std::string& nullExpr) {
    if (!open_) return objectClosed();
    if (format != adClipString) return invalidArgument();
    if (IsEOF()) return noCurrentRecord();
    std::string out;
    for (int32_t n = 0; (numRows < 0 || n < numRows) && !IsEOF(); ++n) {
        const auto& row = rowAt(position_);
        for (size_t c = 0; c < row.size(); ++c) {
            if (c > 0) out += columnDelimiter;
            out += row[c].isNull() ? nullExpr : valueText(row[c]);
        }
        out += rowDelimiter;
        if (Status s = MoveNext(); !s) return s.error();
    }
    return out;
}

Result<const Value*> Recordset::currentValue(size_t column) const {
    if (pendingRow_) return &(*pendingRow_)[column];
    if (IsEOF() || IsBOF()) return noCurrentRecord();
    return &rowAt(position_)[column];
}

Status Recordset::writeValue(size_t column, Value v) {
    if (!open_) return objectClosed();
    if (!pendingRow_) return notCapable();
    (*pendingRow_)[column] = std::move(v);
    pendingAssigned_[column] = true;
    return Status::ok();
}

Status Recordset::AddNew() {
    if (!open_) return objectClosed();
    if (lockType_ == LockType::ReadOnly || backend_ == nullptr || baseTable_.empty()) return notCapable();
    pendingRow_ = std::vector<Value>(fields_.items_.size());
    pendingAssigned_.assign(fields_.items_.size(), false);
    return Status::ok();
}

Status Recordset::Update() {
    if (!open_) return objectClosed();
    if (!pendingRow_) return Status::ok();
    // The new row goes after every row of the result, as a client cursor shows it.
    if (auto r = fetchUpTo(INT64_MAX - 1); !r.isOk()) return r.error();
    std::vector<std::string> names;
    for (const auto& f : fields_) names.push_back(f.Name());
    auto hold = backend_->lock().enter();
    if (!hold.isOk()) return hold.error();
    auto scope = backend_->cancelScope();
    auto stored = backend_->addRow(baseTable_, names, *pendingRow_, pendingAssigned_);
    if (!stored.isOk()) return backend_->spendCancel(Status(stored.error()));
    if (forwardOnly_) {
        // Rows added one after another (an import) are not kept either.
        base_ = loadedEnd();
        rows_.clear();
    }
    rows_.push_back(std::move(stored.value()));
    pendingRow_.reset();
    position_ = loadedEnd() - 1;
    return Status::ok();
}

void Recordset::CancelUpdate() { pendingRow_.reset(); }

}  // namespace jet::ado
