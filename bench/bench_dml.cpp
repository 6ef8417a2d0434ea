// Keyed UPDATE and DELETE through the SQL engine, as a program using ADO would send them: one
// parameterized statement per row (UPDATE Orders SET Amount = ? WHERE OrderID = ?, DELETE FROM
// Orders WHERE OrderID = ?), all inside one transaction, on a copy of big/big_orders_200k.mdb;
// against SQLite doing the same on a table of the same 200,000 rows (rollback journal on).
//
//   bench_dml COPY_OF_big_orders_200k.mdb [keyed operations]
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "jet/sql/database_source.h"
#include "jet/sql/dml_execute.h"
#include "jet/expr/parser.h"
#include "jet/catalog/database.h"
#include "jet/write/statement.h"
#include "sqlite_yardstick.h"

namespace {

[[noreturn]] void fail(const std::string& what) { benchFail("bench_dml", what); }

// --- ours -------------------------------------------------------------------------------------

class JetRun {
public:
    explicit JetRun(const std::string& path) {
        auto db = jet::Database::open(path, "", jet::OpenMode::ReadWrite);
        if (!db.isOk()) fail(db.error().description);
        db_ = std::move(*db);
    }

    std::vector<int32_t> orderIds() {
        jet::sql::DatabaseSource source(*db_);
        auto cursor = jet::sql::openQuery(source, "SELECT OrderID FROM Orders");
        if (!cursor.isOk()) fail(cursor.error().description);
        std::vector<int32_t> ids;
        jet::sql::Row row;
        while (true) {
            if (!(*cursor)->next(row)) {
                if (!(*cursor)->status().isOk()) fail((*cursor)->status().error().description);
                break;
            }
            ids.push_back(row[0].asLong());
        }
        return ids;
    }

    // One statement per key, all in one transaction; `prepared` parses the text once, as a
    // prepared ADO command would, otherwise each execution parses it again.
    void perKey(const char* sql, int count, bool prepared, const std::function<jet::sql::QueryParameters(int)>& params) {
        auto statement = jet::sql::parseStatement(sql);
        if (!statement.isOk()) fail(statement.error().description);
        jet::Status s = jet::runAtomically(*db_, [&]() -> jet::Status {
            for (int i = 0; i < count; ++i) {
                auto affected = prepared ? jet::sql::executeRowStatement(*db_, *statement, params(i))
                                         : jet::sql::executeRowStatement(*db_, sql, params(i));
                if (!affected.isOk()) return affected.error();
                if (*affected != 1) return jet::Error(jet::err::Generic, "a key matched " + std::to_string(*affected) + " rows");
            }
            return jet::Status::ok();
        });
        if (!s) fail(s.error().description);
    }

private:
    std::unique_ptr<jet::Database> db_;
};

// --- SQLite -----------------------------------------------------------------------------------

// The same rows in SQLite, with the keys our table has.
class SqliteRun : public SqliteYardstick {
public:
    SqliteRun(const std::string& path, const std::vector<int32_t>& ids) : SqliteYardstick(path, "bench_dml") {
        sqlite3_stmt* ins = prepare(
            "INSERT INTO Orders (OrderID, CustomerCode, OrderDate, Amount, Qty, Price, Shipped, Note) VALUES (?,?,?,?,?,?,?,?)");
        exec("BEGIN");
        for (size_t i = 0; i < ids.size(); ++i) {
            std::string code = "C" + std::to_string(i % 5000);
            sqlite3_bind_int(ins, 1, ids[i]);
            sqlite3_bind_text(ins, 2, code.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_double(ins, 3, 45000.0 + double(i % 1000));
            sqlite3_bind_int64(ins, 4, int64_t(i) * 1250);
            sqlite3_bind_int(ins, 5, int(i % 50));
            sqlite3_bind_double(ins, 6, double(i) * 0.5);
            sqlite3_bind_int(ins, 7, i % 2 == 0);
            sqlite3_bind_text(ins, 8, i % 3 ? "ordinary order" : "特急扱いの注文", -1, SQLITE_STATIC);
            step(ins);
        }
        exec("COMMIT");
        sqlite3_finalize(ins);
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_dml COPY_OF_big_orders_200k.mdb [keyed operations]\n");
        return 2;
    }
    const std::string path = argv[1];
    const int keyed = argc > 2 ? std::atoi(argv[2]) : 10000;
    const char* update = "UPDATE Orders SET Amount = ? WHERE OrderID = ?";
    const char* remove = "DELETE FROM Orders WHERE OrderID = ?";

    JetRun ours(path);
    const std::vector<int32_t> ids = ours.orderIds();
    if (ids.size() < size_t(keyed) * 2) fail("the table has too few rows for that many keyed operations");
    // Keys spread over the whole table, in no particular order; deletes take other keys than updates.
    auto updatedId = [&](int i) { return ids[size_t(i) * 7919 % (ids.size() / 2)]; };
    auto deletedId = [&](int i) { return ids[ids.size() / 2 + size_t(i) * 7919 % (ids.size() / 2)]; };
    auto updateParams = [&](int i) {
        jet::sql::QueryParameters p;
        p.positional = {jet::Value::currency(int64_t(i) * 990000), jet::Value::longInt(updatedId(i))};
        return p;
    };
    auto deleteParams = [&](int i) {
        jet::sql::QueryParameters p;
        p.positional = {jet::Value::longInt(deletedId(i))};
        return p;
    };

    // The first update of a row the other writer stored may move it (our rows can be longer); the
    // second meets rows already in our form, which shows the statements' own cost.
    Phase first{"update, first time"}, again{"update again"}, parsed{"update again, text"}, deleted{"delete"};
    first.jet = timed([&] { ours.perKey(update, keyed, true, updateParams); });
    again.jet = timed([&] { ours.perKey(update, keyed, true, updateParams); });
    parsed.jet = timed([&] { ours.perKey(update, keyed, false, updateParams); });
    deleted.jet = timed([&] { ours.perKey(remove, keyed, true, deleteParams); });

    const std::string sqlitePath = path + ".bench.sqlite";
    {
        SqliteRun lite(sqlitePath, ids);
        auto bindUpdate = [&](sqlite3_stmt* s, int i) {
            sqlite3_bind_int64(s, 1, int64_t(i) * 990000);
            sqlite3_bind_int(s, 2, updatedId(i));
        };
        first.sqlite = timed([&] { lite.perKey(update, keyed, true, bindUpdate); });
        again.sqlite = timed([&] { lite.perKey(update, keyed, true, bindUpdate); });
        parsed.sqlite = timed([&] { lite.perKey(update, keyed, false, bindUpdate); });
        deleted.sqlite = timed([&] {
            lite.perKey(remove, keyed, true, [&](sqlite3_stmt* s, int i) { sqlite3_bind_int(s, 1, deletedId(i)); });
        });
    }
    std::filesystem::remove(sqlitePath);

    printPhases({first, again, parsed, deleted}, 20);
    std::printf("(%d keyed updates and deletes of a %zu-row table, one statement per key in one transaction;\n"
                " prepared statements parsed once, \"text\" parsed or compiled for every row)\n",
                keyed, ids.size());
    return 0;
}
