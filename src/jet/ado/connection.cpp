#include "jet/ado/connection.h"

#include <limits>

#include "jet/ado/ado_errors.h"
#include "jet/ado/backend.h"
#include "jet/ado/file_probe.h"
#include "jet/ado/schema_rowsets.h"
#include "jet/expr/parser.h"
#include "jet/sql/executor.h"

namespace jet::ado {
namespace {

// The 3.51 provider knows only Jet 3 files; the 4.0 provider reads Jet 3 and Jet 4.
Status checkFileForProvider(const std::string& path, Provider provider) {
    switch (probeFile(path)) {
        case FileKind::Missing: return fileNotFound(path);
        case FileKind::NotJet:
        case FileKind::Newer: return unrecognizedFormat(path);
        case FileKind::Jet4:
            if (provider == Provider::Jet351) return unrecognizedFormat(path);
            return Status::ok();
        case FileKind::Jet3: return Status::ok();
    }
    return unrecognizedFormat(path);
}

}  // namespace

Connection::Connection() = default;
Connection::~Connection() = default;

std::string Connection::Version() { return "2.8"; }

Status Connection::Open(const std::string& connectionString) {
    if (isOpen()) return objectOpen();
    auto settings = parseConnectionString(connectionString);
    if (!settings.isOk()) return settings.error();
    if (Status s = checkFileForProvider(settings->dataSource, settings->provider); !s) return s;
    auto backend = openBackend(settings->dataSource, settings->password);
    if (!backend.isOk()) {
        // Whatever words the engine chose, a refused password is reported as the provider does.
        if (backend.error().number == err::BadPassword) return badPassword();
        return backend.error();
    }
    settings_ = *settings;
    connectionString_ = connectionString;
    backend_ = std::move(backend.value());
    return Status::ok();
}

void Connection::Close() {
    backend_.reset();
    connectionString_.clear();
}

bool Connection::ReturnsRows(const std::string& sql) {
    auto statement = sql::parseStatement(sql);
    return statement.isOk() && sql::returnsRows(*statement);
}

Status Connection::RunInTransaction(const std::function<Status()>& work) {
    if (!isOpen()) return connectionUnusable();
    auto hold = backend_->lock().enter();
    if (!hold.isOk()) return hold.error();
    auto outcome = guarded([&] { return backend_->atomically(work); });
    if (!outcome.isOk()) return outcome.error();
    return *outcome;
}

Status Connection::Execute(const std::string& sql, int32_t* recordsAffected) {
    if (!isOpen()) return connectionUnusable();
    auto hold = backend_->lock().enter();
    if (!hold.isOk()) return hold.error();
    auto scope = backend_->cancelScope();
    auto affected = guarded([&] { return backend_->execute(sql); });
    if (!affected.isOk()) return backend_->spendCancel(Status(affected.error()));
    if (!affected->isOk()) return backend_->spendCancel(Status(affected->error()));
    if (recordsAffected) {
        int64_t n = affected->value();
        *recordsAffected = n > std::numeric_limits<int32_t>::max() ? std::numeric_limits<int32_t>::max()
                                                                    : static_cast<int32_t>(n);
    }
    return Status::ok();
}

void Connection::cancel() {
    if (Backend* b = backend_.get()) b->cancelFlag().request();
}

uint64_t Connection::rowsReached() const {
    const Backend* b = backend_.get();
    return b ? b->cancelFlag().rowsReached() : 0;
}

Result<std::unique_ptr<Recordset>> Connection::OpenSchema(Schema schema, const std::vector<std::string>& restrictions) {
    if (!isOpen()) return connectionUnusable();
    auto hold = backend_->lock().enter();
    if (!hold.isOk()) return hold.error();
    return openSchemaRowset(backend_->catalog(), settings_.provider, schema, restrictions);
}

Result<DatabaseHold> Connection::HoldExclusively() {
    if (!isOpen()) return connectionUnusable();
    return backend_->lock().enterExclusively();
}

}  // namespace jet::ado
