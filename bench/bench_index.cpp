// CREATE INDEX over the rows a table already has, DROP INDEX, and then DROP TABLE of the whole
// table, on a copy of big/big_orders_200k.mdb: a text index (CustomerCode with Note, descending),
// a date index and a unique one (OrderID again, descending); against SQLite doing the same on the
// same 200,000 rows (rollback journal on, every commit synced).
//
//   bench_index COPY_OF_big_orders_200k.mdb
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "jet/catalog/database.h"
#include "jet/expr/parser.h"
#include "jet/schema/index_statements.h"
#include "jet/schema/table_definition.h"
#include "jet/sql/database_source.h"
#include "jet/sql/executor.h"
#include "sqlite_yardstick.h"

namespace {

[[noreturn]] void fail(const std::string& what) { benchFail("bench_index", what); }

struct Definition {
    const char* name;
    const char* create;
};

const Definition kIndexes[] = {
    {"text", "CREATE INDEX ByCustomerNote ON Orders (CustomerCode, Note DESC)"},
    {"date", "CREATE INDEX ByDate ON Orders (OrderDate)"},
    {"unique", "CREATE UNIQUE INDEX ByIdDesc ON Orders (OrderID DESC)"},
};

class JetRun {
public:
    explicit JetRun(const std::string& path) {
        auto db = jet::Database::open(path, "", jet::OpenMode::ReadWrite);
        if (!db.isOk()) fail(db.error().description);
        db_ = std::move(*db);
    }

    void create(const char* sql) {
        auto statement = jet::sql::parseStatement(sql);
        if (!statement.isOk()) fail(statement.error().description);
        jet::Status s = jet::createIndex(*db_, std::get<jet::sql::CreateIndexStmt>(statement->body));
        if (!s) fail(s.error().description);
    }
    void drop(const char* name) {
        jet::Status s = jet::dropIndex(*db_, "Orders", name);
        if (!s) fail(s.error().description);
    }
    void dropTable() {
        jet::Status s = jet::dropTable(*db_, "Orders");
        if (!s) fail(s.error().description);
    }

    // The rows as SQLite gets them.
    struct Row {
        int32_t id;
        std::string code, note;
        double date;
        bool dateNull;
    };
    std::vector<Row> rows() {
        jet::sql::DatabaseSource source(*db_);
        auto cursor = jet::sql::openQuery(source, "SELECT OrderID, CustomerCode, OrderDate, Note FROM Orders");
        if (!cursor.isOk()) fail(cursor.error().description);
        std::vector<Row> out;
        jet::sql::Row row;
        while ((*cursor)->next(row)) {
            out.push_back(Row{row[0].asLong(), row[1].isNull() ? "" : row[1].asText(), row[3].isNull() ? "" : row[3].asText(),
                              row[2].isNull() ? 0.0 : row[2].asDateTime().days, row[2].isNull()});
        }
        if (!(*cursor)->status().isOk()) fail((*cursor)->status().error().description);
        return out;
    }

private:
    std::unique_ptr<jet::Database> db_;
};

class SqliteRun : public SqliteYardstick {
public:
    SqliteRun(const std::string& path, const std::vector<JetRun::Row>& rows) : SqliteYardstick(path, "bench_index") {
        sqlite3_stmt* ins = prepare("INSERT INTO Orders (OrderID, CustomerCode, OrderDate, Note) VALUES (?,?,?,?)");
        exec("BEGIN");
        for (const auto& r : rows) {
            sqlite3_bind_int(ins, 1, r.id);
            sqlite3_bind_text(ins, 2, r.code.c_str(), -1, SQLITE_TRANSIENT);
            if (r.dateNull) sqlite3_bind_null(ins, 3);
            else sqlite3_bind_double(ins, 3, r.date);
            sqlite3_bind_text(ins, 4, r.note.c_str(), -1, SQLITE_TRANSIENT);
            step(ins);
        }
        exec("COMMIT");
        sqlite3_finalize(ins);
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_index COPY_OF_big_orders_200k.mdb\n");
        return 2;
    }
    const std::string path = argv[1];
    JetRun ours(path);
    const auto rows = ours.rows();

    std::vector<Phase> creates, drops;
    for (const Definition& d : kIndexes) {
        creates.push_back(Phase{d.name});
        drops.push_back(Phase{d.name});
    }
    for (size_t i = 0; i < std::size(kIndexes); ++i) creates[i].jet = timed([&] { ours.create(kIndexes[i].create); });
    const char* names[] = {"ByCustomerNote", "ByDate", "ByIdDesc"};
    for (size_t i = 0; i < std::size(kIndexes); ++i) drops[i].jet = timed([&] { ours.drop(names[i]); });

    Phase dropTable{"table"};
    dropTable.jet = timed([&] { ours.dropTable(); });

    const std::string sqlitePath = path + ".bench.sqlite";
    {
        SqliteRun lite(sqlitePath, rows);
        for (size_t i = 0; i < std::size(kIndexes); ++i) creates[i].sqlite = timed([&] { lite.exec(kIndexes[i].create); });
        for (size_t i = 0; i < std::size(kIndexes); ++i)
            drops[i].sqlite = timed([&] { lite.exec(("DROP INDEX " + std::string(names[i])).c_str()); });
        dropTable.sqlite = timed([&] { lite.exec("DROP TABLE Orders"); });
    }
    std::filesystem::remove(sqlitePath);

    std::printf("CREATE INDEX over %zu rows\n", rows.size());
    printPhases({creates[0], creates[1], creates[2]}, 12);
    std::printf("DROP INDEX\n");
    printPhases({drops[0], drops[1], drops[2]}, 12);
    std::printf("DROP TABLE of %zu rows\n", rows.size());
    printPhases({dropTable}, 12);
    return 0;
}
