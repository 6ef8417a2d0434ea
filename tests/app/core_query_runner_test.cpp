// A query on the runner's thread holds the database: the screens' own calls to it meanwhile are
// refused with the clear "busy" error rather than racing the query's cursor, and work again once
// the query has ended or was abandoned.
#include <gtest/gtest.h>

#include <future>

#include "catalog/object_rows.h"
#include "core/query_runner.h"
#include "jet/ado/ado_errors.h"
#include "jet/ado/recordset.h"
#include "main_fixture.h"

namespace quarnel {
namespace {

using testing::ConnectedFixture;

// A reader that reports the first row and then waits until it is let go.
struct PausedReader {
    std::promise<void> reading;
    std::promise<void> letGo;
    std::shared_future<void> letGoSignal = letGo.get_future().share();

    QueryRunner::Reader reader() {
        return [this, signal = letGoSignal](jet::ado::Recordset& rs, const std::atomic<bool>&) {
            reading.set_value();
            signal.wait();
            return rs.MoveNext();
        };
    }
};

TEST(QueryRunner, OtherCallsAreRefusedWhileAQueryReads) {
    ConnectedFixture f;
    QRNL_CONNECT_OR_SKIP(f, "jet4/northwind.mdb");
    PausedReader paused;
    auto reading = paused.reading.get_future();
    {
        QueryRunner runner("SELECT * FROM Shippers", appState().gConnectString.toStdString(), paused.reader());
        reading.wait();
        auto tables = F_ReadTables(TableKind::Tables, false);
        ASSERT_FALSE(tables.isOk());
        EXPECT_EQ(tables.error().description, jet::ado::databaseBusy().description);
        EXPECT_FALSE(runner.waitFor(std::chrono::milliseconds(0)));

        paused.letGo.set_value();
        ASSERT_TRUE(runner.waitFor(std::chrono::seconds(30)));
        EXPECT_TRUE(runner.status().isOk());
    }
    auto tables = F_ReadTables(TableKind::Tables, false);
    ASSERT_TRUE(tables.isOk()) << tables.error().description;
    EXPECT_FALSE(tables->empty());
}

TEST(QueryRunner, AnAbandonedQueryFreesTheDatabaseWhenItEnds) {
    ConnectedFixture f;
    QRNL_CONNECT_OR_SKIP(f, "jet4/northwind.mdb");
    PausedReader paused;
    auto reading = paused.reading.get_future();
    {
        QueryRunner runner("SELECT * FROM Shippers", appState().gConnectString.toStdString(), paused.reader());
        reading.wait();
    }  // left running: it is kept as a stray until it ends
    EXPECT_TRUE(F_AbandonedQueriesRunning());
    EXPECT_FALSE(F_ReadProcedures().isOk());
    paused.letGo.set_value();
    F_WaitForAbandonedQueries();
    EXPECT_FALSE(F_AbandonedQueriesRunning());
    EXPECT_TRUE(F_ReadProcedures().isOk());
}

TEST(QueryRunner, AQueryThatCannotOpenReportsWhy) {
    ConnectedFixture f;
    QRNL_CONNECT_OR_SKIP(f, "jet4/northwind.mdb");
    bool read = false;
    QueryRunner runner("SELECT * FROM [NoSuchTable]", appState().gConnectString.toStdString(),
                       [&read](jet::ado::Recordset&, const std::atomic<bool>&) {
                           read = true;
                           return jet::Status::ok();
                       });
    ASSERT_TRUE(runner.waitFor(std::chrono::seconds(30)));
    EXPECT_FALSE(runner.status().isOk());
    EXPECT_FALSE(read);
}

}  // namespace
}  // namespace quarnel
