#include "jet/ado/database_backend.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <mutex>

#include "jet/ado/ado_errors.h"
#include "jet/ado/database_catalog.h"
#include "jet/ado/result_shape.h"
#include "jet/common/name_compare.h"

#include "jet/sql/database_source.h"
#include "jet/sql/definition_execute.h"
#include "jet/sql/stored_action.h"
#include "jet/expr/parser.h"
#include "jet/write/statement.h"
#include "jet/write/table_editor.h"

namespace jet::ado {
namespace {

class QueryRows : public RowStream {
public:
    explicit QueryRows(std::unique_ptr<sql::QueryCursor> cursor) : cursor_(std::move(cursor)) {}
    bool next(std::vector<Value>& row) override { return cursor_->next(row); }
    const Status& status() const override { return cursor_->status(); }

private:
    std::unique_ptr<sql::QueryCursor> cursor_;
};

class DatabaseBackend : public Backend {
public:
    DatabaseBackend(std::shared_ptr<Database> db, std::shared_ptr<DatabaseLock> lock)
        : Backend(std::move(lock)), db_(std::move(db)), catalog_(*db_), sqlCatalog_(*db_) {}

    bool isJet4() const override { return db_->format().version == JetVersion::Jet4; }
    // Each schema request and each query describe the database as it is when they start.
    CatalogSource& catalog() override {
        catalog_.forgetCached();
        return catalog_;
    }

    Result<QueryResult> query(const std::string& sqlText) override {
        catalog_.forgetCached();
        auto statement = sql::parseStatement(sqlText);
        if (!statement.isOk()) return statement.error();
        auto cursor = guarded([&] { return sql::openQuery(sqlCatalog_, *statement); });
        if (!cursor.isOk()) return cursor.error();
        if (!cursor->isOk()) return cursor->error();
        std::unique_ptr<sql::QueryCursor> open = std::move(cursor->value());
        ResultShape shape = shapeResult(*statement, open->columns(), catalog_);
        return QueryResult{std::move(shape.columns), std::move(shape.baseTable),
                           std::make_unique<QueryRows>(std::move(open))};
    }

    Result<int64_t> execute(const std::string& sqlText) override {
        auto statement = sql::parseStatement(sqlText);
        if (!statement.isOk()) return statement.error();
        if (sql::changesDatabase(*statement) || sql::callsStoredAction(*db_, *statement))
            return sql::executeChange(*db_, *statement);
        // A query run as a statement changes nothing; its rows are not read.
        auto cursor = guarded([&] { return sql::openQuery(sqlCatalog_, *statement); });
        if (!cursor.isOk()) return cursor.error();
        if (!cursor->isOk()) return cursor->error();
        if (!sql::returnsRows(*statement)) return notSupportedYet("データを変更する SQL 文の実行");
        return int64_t{-1};
    }

    Status insertRow(const std::string& table, const std::vector<std::string>& columns,
                     const std::vector<Value>& values) override {
        return addRow(table, columns, values, std::vector<bool>(columns.size(), true)).status();
    }

    Result<std::vector<Value>> addRow(const std::string& table, const std::vector<std::string>& columns,
                                      const std::vector<Value>& values, const std::vector<bool>& assigned) override {
        std::vector<Value> stored;
        Status s = runAtomically(*db_, [&]() -> Status {
            auto editor = editorFor(table);
            if (!editor.isOk()) return editor.error();
            const TableDef& def = (*editor)->table();
            std::vector<Value> row(def.columns.size());
            std::vector<bool> given(def.columns.size(), false);
            std::vector<int> positions;
            for (size_t i = 0; i < columns.size(); ++i) {
                int at = def.findColumn(columns[i]);
                positions.push_back(at);
                if (at < 0 || !assigned[i]) continue;
                row[static_cast<size_t>(at)] = values[i];
                given[static_cast<size_t>(at)] = true;
            }
            auto loc = (*editor)->insertRow(row, given);
            if (!loc.isOk()) return loc.error();
            for (int at : positions) stored.push_back(at < 0 ? Value() : row[static_cast<size_t>(at)]);
            return Status::ok();
        });
        singleEditor_.reset();
        // A refused row may have left the editor's view of the table behind the pages.
        if (!s) batchEditor_.reset();
        if (!s) return s.error();
        return stored;
    }

    // Rows added inside one transaction share one table editor, which knows where the last row
    // went: opening an editor per row would read the table's usage map for every row.
    Status atomically(const std::function<Status()>& work) override {
        inBatch_ = true;
        Status s = runAtomically(*db_, work);
        inBatch_ = false;
        batchEditor_.reset();
        return s;
    }

private:
    // A fresh editor for one row, or the transaction's editor of that table.
    Result<TableEditor*> editorFor(const std::string& table) {
        if (inBatch_ && batchEditor_ && sameName(batchEditor_->table().name, table)) return batchEditor_.get();
        auto opened = TableEditor::open(*db_, table);
        if (!opened.isOk()) return opened.error();
        if (!inBatch_) {
            singleEditor_ = std::move(opened.value());
            return singleEditor_.get();
        }
        batchEditor_ = std::move(opened.value());
        return batchEditor_.get();
    }

    bool inBatch_ = false;
    std::unique_ptr<TableEditor> batchEditor_;
    std::unique_ptr<TableEditor> singleEditor_;
    std::shared_ptr<Database> db_;
    DatabaseCatalog catalog_;
    sql::DatabaseSource sqlCatalog_;
};

}  // namespace

namespace {

// A file marked read-only is opened read-only, as Jet does, even for a user the system would let
// write it: the statements that change rows are then refused instead of changing it.
OpenMode modeFor(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return OpenMode::ReadOnly;
    if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access(path.c_str(), W_OK) != 0) return OpenMode::ReadOnly;
    return OpenMode::ReadWrite;
}

// The databases this process has open, by file. Connections to one file share one Database: a
// recordset that opens its own connection and adds rows, and the application's connection, then
// read and write through one page cache, so neither works from pages the other has changed. They
// share its lock too, as connections may be opened on other threads.
struct OpenDatabase {
    std::weak_ptr<Database> db;
    std::weak_ptr<DatabaseLock> lock;
};

struct OpenDatabases {
    std::mutex mutex;
    std::map<std::string, OpenDatabase> byFile;
};

OpenDatabases& openDatabases() {
    static OpenDatabases open;
    return open;
}

std::unique_ptr<Backend> backendOver(std::shared_ptr<Database> db, std::shared_ptr<DatabaseLock> lock) {
    return std::make_unique<DatabaseBackend>(std::move(db), std::move(lock));
}

}  // namespace

Result<std::unique_ptr<Backend>> openDatabaseBackend(const std::string& path, const std::string& password) {
    std::error_code ec;
    std::string key = std::filesystem::weakly_canonical(path, ec).string();
    if (ec) key = path;
    auto& open = openDatabases();
    std::lock_guard registry(open.mutex);
    auto it = open.byFile.find(key);
    if (it != open.byFile.end()) {
        auto db = it->second.db.lock();
        auto lock = it->second.lock.lock();
        if (db && lock) {
            auto hold = lock->enter();
            if (!hold.isOk()) return hold.error();
            if (Status s = db->header().checkPassword(password); !s.isOk()) return s.error();
            return backendOver(std::move(db), std::move(lock));
        }
        open.byFile.erase(it);
    }
    auto db = Database::open(path, password, modeFor(path));
    if (!db.isOk()) return db.error();
    std::shared_ptr<Database> shared(std::move(db.value()));
    auto lock = std::make_shared<DatabaseLock>();
    open.byFile[key] = OpenDatabase{shared, lock};
    return backendOver(std::move(shared), std::move(lock));
}

}  // namespace jet::ado
