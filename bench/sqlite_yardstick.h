#pragma once
// SQLite as the write benchmarks' yardstick: a fresh file with the rollback journal on and every
// commit synced, holding an Orders table shaped like big/big_orders_200k.mdb's. Any failure ends
// the benchmark with the message.
#include <sqlite3.h>

#include <filesystem>
#include <functional>
#include <string>

#include "bench_phases.h"

class SqliteYardstick {
public:
    SqliteYardstick(const std::string& path, std::string bench) : bench_(std::move(bench)) {
        std::filesystem::remove(path);
        if (sqlite3_open(path.c_str(), &db_) != SQLITE_OK) fail("sqlite3_open");
        exec("PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL;");
        exec("CREATE TABLE Orders (OrderID INTEGER PRIMARY KEY AUTOINCREMENT, CustomerCode TEXT, OrderDate REAL,"
             " Amount INTEGER, Qty INTEGER, Price REAL, Shipped INTEGER, Note TEXT, Memo TEXT);"
             "CREATE INDEX CustomerCode ON Orders(CustomerCode);");
    }
    ~SqliteYardstick() { sqlite3_close(db_); }
    SqliteYardstick(const SqliteYardstick&) = delete;
    SqliteYardstick& operator=(const SqliteYardstick&) = delete;

    void exec(const char* sql) {
        char* error = nullptr;
        if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) != SQLITE_OK) fail(error ? error : sql);
    }
    sqlite3_stmt* prepare(const char* sql) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db_, sql, -1, &s, nullptr) != SQLITE_OK) fail(sqlite3_errmsg(db_));
        return s;
    }
    // Runs a statement that returns no rows, ready to be bound again.
    void step(sqlite3_stmt* s) {
        if (sqlite3_step(s) != SQLITE_DONE) fail(sqlite3_errmsg(db_));
        sqlite3_reset(s);
    }
    int changes() { return sqlite3_changes(db_); }

    // One statement per key in one transaction, each changing exactly one row; without
    // `prepared` the text is compiled again for every row.
    void perKey(const char* sql, int count, bool prepared, const std::function<void(sqlite3_stmt*, int)>& bind) {
        sqlite3_stmt* s = prepared ? prepare(sql) : nullptr;
        exec("BEGIN");
        for (int i = 0; i < count; ++i) {
            if (!prepared) s = prepare(sql);
            bind(s, i);
            step(s);
            if (changes() != 1) fail("a key did not match one row");
            if (!prepared) sqlite3_finalize(s);
        }
        exec("COMMIT");
        if (prepared) sqlite3_finalize(s);
    }

    [[noreturn]] void fail(const std::string& what) const { benchFail(bench_, what); }

private:
    std::string bench_;
    sqlite3* db_ = nullptr;
};
