#include "jet/ado/database_backend.h"

#include "jet/ado/ado_errors.h"
#include "jet/ado/database_catalog.h"
#include "jet/ado/result_shape.h"
#include "jet/sql/database_source.h"
#include "jet/sql/parser.h"

namespace jet::ado {
namespace {

class QueryRows : public RowStream {
public:
    explicit QueryRows(std::unique_ptr<sql::QueryCursor> cursor) : cursor_(std::move(cursor)) {}
    Result<bool> next(std::vector<Value>& row) override {
        auto r = guarded([&] { return cursor_->next(row); });
        if (!r) return r.error();
        return *r;
    }

private:
    std::unique_ptr<sql::QueryCursor> cursor_;
};

class DatabaseBackend : public Backend {
public:
    explicit DatabaseBackend(std::unique_ptr<Database> db)
        : db_(std::move(db)), catalog_(*db_), sqlCatalog_(*db_) {}

    bool isJet4() const override { return db_->format().version == JetVersion::Jet4; }
    CatalogSource& catalog() override { return catalog_; }

    Result<QueryResult> query(const std::string& sqlText) override {
        auto statement = sql::parseStatement(sqlText);
        if (!statement) return statement.error();
        auto cursor = guarded([&] { return sql::openQuery(sqlCatalog_, *statement); });
        if (!cursor) return cursor.error();
        if (!cursor->isOk()) return cursor->error();
        std::unique_ptr<sql::QueryCursor> open = std::move(cursor->value());
        ResultShape shape = shapeResult(*statement, open->columns(), catalog_);
        return QueryResult{std::move(shape.columns), std::move(shape.baseTable),
                           std::make_unique<QueryRows>(std::move(open))};
    }

    Result<int64_t> execute(const std::string& sqlText) override {
        auto statement = sql::parseStatement(sqlText);
        if (!statement) return statement.error();
        // A query run as a statement changes nothing; its rows are not read.
        auto cursor = guarded([&] { return sql::openQuery(sqlCatalog_, *statement); });
        if (!cursor) return cursor.error();
        if (!cursor->isOk()) return cursor->error();
        if (!sql::returnsRows(*statement)) return notSupportedYet("データを変更する SQL 文の実行");
        return int64_t{-1};
    }

    Status insertRow(const std::string&, const std::vector<std::string>&, const std::vector<Value>&) override {
        return notSupportedYet("レコードの追加");
    }

private:
    std::unique_ptr<Database> db_;
    DatabaseCatalog catalog_;
    sql::DatabaseSource sqlCatalog_;
};

}  // namespace

Result<std::unique_ptr<Backend>> openDatabaseBackend(const std::string& path, const std::string& password) {
    auto db = Database::open(path, password);
    if (!db) return db.error();
    return std::unique_ptr<Backend>(std::make_unique<DatabaseBackend>(std::move(db.value())));
}

}  // namespace jet::ado
