#include "cli/sqlite_target.h"

#include "cli/csv_format.h"
#include "cli/sql_dialect.h"

namespace qrnl {

namespace {

constexpr uint64_t kRowsPerCommit = 50000;

// Binds one engine value. Currency, Decimal and Single go as their exact decimal text, which the
// column's NUMERIC or REAL affinity turns into the number that text reads as.
int bindValue(sqlite3_stmt* st, int at, const jet::Value& v, std::string& scratch) {
    using jet::ValueKind;
    scratch.clear();
    switch (v.kind()) {
        case ValueKind::Null: return sqlite3_bind_null(st, at);
        case ValueKind::Boolean: return sqlite3_bind_int(st, at, v.asBoolean() ? 1 : 0);
        case ValueKind::Byte: return sqlite3_bind_int(st, at, v.asByte());
        case ValueKind::Integer: return sqlite3_bind_int(st, at, v.asInteger());
        case ValueKind::Long: return sqlite3_bind_int(st, at, v.asLong());
        case ValueKind::Double: return sqlite3_bind_double(st, at, v.asDouble());
        case ValueKind::Text:
            return sqlite3_bind_text(st, at, v.asText().data(), int(v.asText().size()), SQLITE_STATIC);
        case ValueKind::Binary:
            return sqlite3_bind_blob(st, at, v.asBinary().data(), int(v.asBinary().size()), SQLITE_STATIC);
        default:
            jet::csv::appendField(scratch, v);  // dates, GUIDs and the exact numbers as text
            return sqlite3_bind_text(st, at, scratch.data(), int(scratch.size()), SQLITE_TRANSIENT);
    }
}

}  // namespace

SqliteTarget::~SqliteTarget() { (void)close(); }

jet::Error SqliteTarget::lastError(const std::string& what) const {
    return jet::Error(jet::err::Generic, what + ": " + (db_ ? sqlite3_errmsg(db_) : "SQLite"));
}

jet::Status SqliteTarget::open(const std::string& path) {
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
        return lastError(path);
    // The file is new and only renamed into place once complete: no journal needed while loading.
    if (auto s = execute("PRAGMA journal_mode = OFF"); !s) return s;
    if (auto s = execute("PRAGMA synchronous = OFF"); !s) return s;
    return execute("PRAGMA foreign_keys = OFF");
}

jet::Status SqliteTarget::execute(const std::string& sql) {
    char* message = nullptr;
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &message) == SQLITE_OK) return {};
    std::string text = message ? message : "SQLite";
    sqlite3_free(message);
    return jet::Error(jet::err::Generic, text);
}

jet::Status SqliteTarget::copyRows(jet::Database& db, const jet::TableDef& table, uint64_t& rows) {
    std::string sql = "INSERT INTO " + jet::csv::quoteName(jet::csv::Dialect::Sqlite, table.name) + " VALUES (";
    for (size_t i = 0; i < table.columns.size(); ++i) sql += i ? ", ?" : "?";
    sql += ")";
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, sql.c_str(), int(sql.size()), &st, nullptr) != SQLITE_OK)
        return lastError(table.name);
    jet::Status status = execute("BEGIN");
    std::vector<std::string> scratch(table.columns.size());
    jet::TableCursor cursor = db.openCursor(table);
    while (status && cursor.next()) {
        const auto& values = cursor.values();
        for (size_t i = 0; i < values.size(); ++i) bindValue(st, int(i + 1), values[i], scratch[i]);
        if (sqlite3_step(st) != SQLITE_DONE) status = lastError(table.name);
        sqlite3_reset(st);
        if (status && ++rows % kRowsPerCommit == 0) {
            status = execute("COMMIT");
            if (status) status = execute("BEGIN");
        }
    }
    sqlite3_finalize(st);
    if (status) status = execute("COMMIT");
    else (void)execute("ROLLBACK");
    if (!cursor.status()) return cursor.status();
    return status;
}

jet::Status SqliteTarget::close() {
    if (!db_) return {};
    int rc = sqlite3_close(db_);
    db_ = nullptr;
    return rc == SQLITE_OK ? jet::Status() : jet::Error(jet::err::Generic, "SQLite: close failed");
}

}  // namespace qrnl
