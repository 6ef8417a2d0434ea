// The write path against SQLite as a yardstick: 100,000 rows inserted into the indexed Orders
// table of big/big_orders_200k.mdb (a copy), then updates and deletes of single rows found by
// their primary key, each phase one statement (one transaction, rollback journal on in both).
//
//   bench_insert COPY_OF_big_orders_200k.mdb [rows] [keyed operations]
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "jet/index/index_cursor.h"
#include "jet/index/index_keys.h"
#include "jet/index/pager_page_source.h"
#include "jet/catalog/database.h"
#include "jet/write/statement.h"
#include "jet/write/table_writer.h"
#include "sqlite_yardstick.h"

namespace {

[[noreturn]] void fail(const std::string& what) { benchFail("bench_insert", what); }

// The columns a generated order fills, looked up once: SQLite binds by position, and so do we.
struct OrderColumns {
    explicit OrderColumns(const jet::TableDef& t)
        : count(t.columns.size()),
          id(t.findColumn("OrderID")),
          customer(t.findColumn("CustomerCode")),
          date(t.findColumn("OrderDate")),
          amount(t.findColumn("Amount")),
          qty(t.findColumn("Qty")),
          price(t.findColumn("Price")),
          shipped(t.findColumn("Shipped")),
          note(t.findColumn("Note")) {
        if (id < 0) fail("Orders has no OrderID");
    }
    size_t count;
    int id, customer, date, amount, qty, price, shipped, note;
};

std::vector<jet::Value> orderRow(const OrderColumns& c, int i) {
    std::vector<jet::Value> row(c.count);
    auto set = [&](int column, jet::Value v) {
        if (column >= 0) row[size_t(column)] = std::move(v);
    };
    set(c.customer, jet::Value::text("C" + std::to_string(i % 5000)));
    set(c.date, jet::Value::dateTime(45000.0 + i % 1000));
    set(c.amount, jet::Value::currency(int64_t(i) * 1250));
    set(c.qty, jet::Value::longInt(i % 50));
    set(c.price, jet::Value::dbl(i * 0.5));
    set(c.shipped, jet::Value::boolean(i % 2 == 0));
    set(c.note, jet::Value::text(i % 3 ? "ordinary order" : "特急扱いの注文"));
    return row;
}

// --- ours -------------------------------------------------------------------------------------

class JetRun {
public:
    explicit JetRun(const std::string& path) {
        auto db = jet::Database::open(path, "", jet::OpenMode::ReadWrite);
        if (!db.isOk()) fail(db.error().description);
        db_ = std::move(*db);
    }

    // Runs `work` on Orders as one statement; returns the seconds it took.
    double statement(const std::function<jet::Status(jet::TableWriter&)>& work) {
        jet::Status s;
        const double seconds = timed([&] {
            s = jet::runAtomically(*db_, [&]() -> jet::Status {
                auto w = jet::TableWriter::open(*db_, "Orders");
                if (!w.isOk()) return w.error();
                return work(**w);
            });
        });
        if (!s) fail(s.error().description);
        return seconds;
    }

    // The row with this OrderID, through the primary key.
    jet::RowLocation find(const jet::TableDef& t, int32_t orderId) {
        const jet::LogicalIndex* pk = t.primaryKey();
        if (!pk) fail("Orders has no primary key");
        const jet::RealIndex& real = t.realIndexes[size_t(pk->realIndexNumber)];
        auto layout = jet::index::keyLayoutFor(t, real, db_->format().version);
        if (!layout.isOk()) fail(layout.error().description);
        std::vector<jet::Value> row(t.columns.size());
        row[size_t(t.findColumn("OrderID"))] = jet::Value::longInt(orderId);
        auto key = jet::index::keyForRow(*layout, row);
        if (!key.isOk()) fail(key.error().description);
        jet::index::PagerPageSource source(db_->pager(), db_->format().version);
        jet::index::IndexCursor cursor(source, real.firstPage);
        if (!cursor.seek(*key) || cursor.atEnd() || cursor.entry().key != *key) fail("OrderID " + std::to_string(orderId) + " not found");
        return jet::RowLocation{cursor.entry().row.page, cursor.entry().row.row};
    }

    jet::Database& db() { return *db_; }

private:
    std::unique_ptr<jet::Database> db_;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_insert COPY_OF_big_orders_200k.mdb [rows] [keyed operations]\n");
        return 2;
    }
    const std::string path = argv[1];
    const int rows = argc > 2 ? std::atoi(argv[2]) : 100000;
    const int keyed = argc > 3 ? std::atoi(argv[3]) : 10000;
    Phase insert{"insert"}, update{"update by key"}, remove{"delete by key"};

    JetRun ours(path);
    std::vector<int32_t> ids;
    insert.jet = ours.statement([&](jet::TableWriter& w) -> jet::Status {
        const OrderColumns columns(w.table());
        for (int i = 0; i < rows; ++i) {
            auto row = orderRow(columns, i);
            auto loc = w.insertRow(row);
            if (!loc.isOk()) return loc.error();
            ids.push_back(row[size_t(columns.id)].asLong());
        }
        return jet::Status::ok();
    });
    update.jet = ours.statement([&](jet::TableWriter& w) -> jet::Status {
        int amount = w.table().findColumn("Amount");
        for (int i = 0; i < keyed; ++i) {
            jet::RowLocation loc = ours.find(w.table(), ids[size_t(i) * 7 % ids.size()]);
            auto row = ours.db().readRow(w.table(), loc);
            if (!row.isOk()) return row.error();
            (*row)[size_t(amount)] = jet::Value::currency(int64_t(i) * 99);
            if (auto u = w.updateRow(loc, *row); !u.isOk()) return u.error();
        }
        return jet::Status::ok();
    });
    remove.jet = ours.statement([&](jet::TableWriter& w) -> jet::Status {
        for (int i = 0; i < keyed; ++i) {
            jet::RowLocation loc = ours.find(w.table(), ids[ids.size() - 1 - size_t(i)]);
            if (jet::Status s = w.deleteRow(loc); !s) return s;
        }
        return jet::Status::ok();
    });

    const std::string sqlitePath = path + ".bench.sqlite";
    {
        SqliteYardstick lite(sqlitePath, "bench_insert");
        sqlite3_stmt* ins = lite.prepare(
            "INSERT INTO Orders (CustomerCode, OrderDate, Amount, Qty, Price, Shipped, Note) VALUES (?,?,?,?,?,?,?)");
        insert.sqlite = timed([&] {
            lite.exec("BEGIN");
            for (int i = 0; i < rows; ++i) {
                std::string code = "C" + std::to_string(i % 5000);
                const char* note = i % 3 ? "ordinary order" : "特急扱いの注文";
                sqlite3_bind_text(ins, 1, code.c_str(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_double(ins, 2, 45000.0 + i % 1000);
                sqlite3_bind_int64(ins, 3, int64_t(i) * 1250);
                sqlite3_bind_int(ins, 4, i % 50);
                sqlite3_bind_double(ins, 5, i * 0.5);
                sqlite3_bind_int(ins, 6, i % 2 == 0);
                sqlite3_bind_text(ins, 7, note, -1, SQLITE_STATIC);
                lite.step(ins);
            }
            lite.exec("COMMIT");
        });
        sqlite3_finalize(ins);
        update.sqlite = timed([&] {
            lite.perKey("UPDATE Orders SET Amount = ? WHERE OrderID = ?", keyed, true, [&](sqlite3_stmt* s, int i) {
                sqlite3_bind_int64(s, 1, int64_t(i) * 99);
                sqlite3_bind_int(s, 2, 1 + (i * 7) % rows);
            });
        });
        remove.sqlite = timed([&] {
            lite.perKey("DELETE FROM Orders WHERE OrderID = ?", keyed, true,
                        [&](sqlite3_stmt* s, int i) { sqlite3_bind_int(s, 1, rows - i); });
        });
    }
    std::filesystem::remove(sqlitePath);

    printPhases({insert, update, remove}, 16);
    std::printf("(%d rows inserted, %d keyed updates and deletes; target: within 3x of SQLite)\n", rows, keyed);
    return 0;
}
