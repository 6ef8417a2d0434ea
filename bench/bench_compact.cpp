// Compacting big/big_orders_200k.mdb (200,000 rows with memos, a primary key and a text index)
// into a fresh file, against SQLite's VACUUM INTO of the same rows in the same shape (rollback
// journal on, every commit synced). Prints the times and the sizes before and after.
//
//   bench_compact COPY_OF_big_orders_200k.mdb WORK_FOLDER
#include <cstdio>
#include <filesystem>
#include <string>

#include "jet/catalog/database.h"
#include "jet/compact/compaction.h"
#include "sqlite_yardstick.h"

namespace {

[[noreturn]] void fail(const std::string& what) { benchFail("bench_compact", what); }

// The table's rows go into SQLite as they are, so both compact the same data.
void loadIntoSqlite(const std::string& mdb, SqliteYardstick& lite) {
    auto db = jet::Database::open(mdb);
    if (!db.isOk()) fail(db.error().description);
    auto def = (*db)->tableDef("Orders");
    if (!def.isOk()) fail(def.error().description);
    sqlite3_stmt* ins = lite.prepare(
        "INSERT INTO Orders (OrderID, CustomerCode, OrderDate, Amount, Qty, Price, Shipped, Note, Memo)"
        " VALUES (?,?,?,?,?,?,?,?,?)");
    lite.exec("BEGIN");
    auto cursor = (*db)->openCursor(*def);
    while (cursor.next()) {
        const auto& v = cursor.values();
        auto text = [&](int at, int column) {
            if (v[column].isNull()) sqlite3_bind_null(ins, at);
            else sqlite3_bind_text(ins, at, v[column].asText().c_str(), -1, SQLITE_TRANSIENT);
        };
        sqlite3_bind_int(ins, 1, v[0].asLong());
        text(2, 1);
        if (v[2].isNull()) sqlite3_bind_null(ins, 3);
        else sqlite3_bind_double(ins, 3, v[2].asDateTime().days);
        if (v[3].isNull()) sqlite3_bind_null(ins, 4);
        else sqlite3_bind_int64(ins, 4, v[3].asCurrency().scaled);
        if (v[4].isNull()) sqlite3_bind_null(ins, 5);
        else sqlite3_bind_int(ins, 5, v[4].asLong());
        if (v[5].isNull()) sqlite3_bind_null(ins, 6);
        else sqlite3_bind_double(ins, 6, v[5].asDouble());
        sqlite3_bind_int(ins, 7, !v[6].isNull() && v[6].asBoolean());
        text(8, 7);
        text(9, 8);
        lite.step(ins);
    }
    if (!cursor.status().isOk()) fail(cursor.status().error().description);
    lite.exec("COMMIT");
    sqlite3_finalize(ins);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: bench_compact COPY_OF_big_orders_200k.mdb WORK_FOLDER\n");
        return 2;
    }
    const std::string mdb = argv[1], work = argv[2];
    const std::string target = work + "/compacted.mdb";
    const std::string liteFile = work + "/orders.sqlite", liteTarget = work + "/vacuumed.sqlite";

    jet::Result<jet::CompactionFigures> figures = jet::Error();
    Phase phase{"compact 200k rows"};
    phase.jet = timed([&] { figures = jet::compactDatabase(mdb, target, {}); });
    if (!figures.isOk()) fail(figures.error().description);
    {
        SqliteYardstick lite(liteFile, "bench_compact");
        loadIntoSqlite(mdb, lite);
        std::filesystem::remove(liteTarget);
        const std::string vacuum = "VACUUM INTO '" + liteTarget + "'";
        phase.sqlite = timed([&] { lite.exec(vacuum.c_str()); });
    }
    printPhases({phase}, 20);
    std::printf("jet:    %llu rows, %llu -> %llu bytes\n", (unsigned long long)figures->rows,
                (unsigned long long)figures->sourceBytes, (unsigned long long)figures->targetBytes);
    std::printf("sqlite: %llu -> %llu bytes\n", (unsigned long long)std::filesystem::file_size(liteFile),
                (unsigned long long)std::filesystem::file_size(liteTarget));
    return 0;
}
