// Stopping a statement through Connection::cancel() from another thread: it ends within moments
// with the provider's words, a statement that was writing leaves the file byte for byte as it was,
// and the connection runs the next statement.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <thread>

#include "jet/ado/connection.h"
#include "jet/ado/recordset.h"
#include "jet/common/cancellation.h"
#include "support/oracles.h"
#include "testdata_helpers.h"

namespace {

using namespace std::chrono_literals;
using jet::ado::Connection;

// A correctness bound, generous so a loaded machine does not fail it; a statement that is not
// cancelled runs for minutes.
constexpr auto kEndsWithin = 5s;
constexpr auto kCancelAfter = 300ms;

std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::string connectionString(const std::string& path) {
    return "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + path;
}

// Runs `work` on a thread, cancels the connection after a moment and gives the work's status,
// failing when it did not end within the bound.
jet::Status cancelWhileRunning(Connection& connection, std::function<jet::Status()> work,
                               std::chrono::milliseconds after = kCancelAfter) {
    auto running = std::async(std::launch::async, std::move(work));
    std::this_thread::sleep_for(after);
    if (running.wait_for(0s) == std::future_status::ready) return running.get();  // too quick to catch
    const auto asked = std::chrono::steady_clock::now();
    connection.cancel();
    if (running.wait_for(kEndsWithin) != std::future_status::ready) {
        ADD_FAILURE() << "the cancelled statement did not end within the bound";
        running.wait();
    }
    ::testing::Test::RecordProperty(
        "ms_after_cancel",
        static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - asked).count()));
    return running.get();
}

void expectCancelled(const jet::Status& s) {
    ASSERT_FALSE(s.isOk()) << "the statement ran to its end";
    EXPECT_EQ(s.error().number, jet::err::Cancelled);
    EXPECT_EQ(s.error().description, "実行を中止しました。");
}

struct Case {
    const char* name;
    const char* file;
    const char* sql;
    bool query;
    // Late enough that a change of many rows is under way: its changed rows must be put back.
    std::chrono::milliseconds cancelAfter = kCancelAfter;
};

class CancelStatement : public ::testing::TestWithParam<Case> {};

TEST_P(CancelStatement, EndsAtOnceLeavesTheFileAsItWasAndTheConnectionRunsTheNext) {
    const Case& c = GetParam();
    if (!qrnl::testdata::exists(c.file)) GTEST_SKIP() << "test database " << c.file << " missing";
    const std::string path = qrnl::testdata::copyToTemp(c.file);
    const std::string before = fileBytes(path);
    {
        Connection connection;
        ASSERT_TRUE(connection.Open(connectionString(path)).isOk());
        jet::Status ended = cancelWhileRunning(connection, [&] {
            if (!c.query) return connection.Execute(c.sql);
            jet::ado::Recordset rs;
            rs.cursorLocation = jet::ado::CursorLocation::Client;
            jet::Status opened = rs.Open(c.sql, connection, jet::ado::CursorType::Dynamic, jet::ado::LockType::ReadOnly);
            if (!opened.isOk()) return opened;
            return rs.MoveLast();
        }, c.cancelAfter);
        // A machine fast enough to finish the change before the cancel leaves nothing to check.
        if (ended.isOk() && !c.query) GTEST_SKIP() << "the statement ended before it could be cancelled";
        expectCancelled(ended);
        // The request is spent: the next statement runs.
        jet::ado::Recordset next;
        ASSERT_TRUE(next.Open("SELECT COUNT(*) FROM Orders", connection, jet::ado::CursorType::Dynamic,
                              jet::ado::LockType::ReadOnly)
                        .isOk());
        EXPECT_FALSE(next.IsEOF());
    }
    EXPECT_TRUE(fileBytes(path) == before) << "the cancelled statement changed the file";
    EXPECT_FALSE(std::filesystem::exists(path + "-journal"));
    EXPECT_ORACLES_ACCEPT(path);
}

INSTANTIATE_TEST_SUITE_P(
    Statements, CancelStatement,
    ::testing::Values(
        Case{"CrossJoinQuery", "mdb/jet4/northwind.mdb", "SELECT COUNT(*) FROM Orders a, Orders b, Orders c", true},
        Case{"SortedCrossJoin", "mdb/jet4/northwind.mdb",
             "SELECT a.ShipName, b.ShipCity FROM Orders a, Orders b, Orders c ORDER BY a.ShipName, c.Freight", true},
        Case{"GroupedCrossJoin", "mdb/jet4/northwind.mdb",
             "SELECT a.ShipCity, SUM(b.Freight) FROM Orders a, Orders b, Orders c GROUP BY a.ShipCity", true},
        Case{"UpdateOverCrossJoin", "mdb/jet4/northwind.mdb",
             "UPDATE Orders a, Orders b, Orders c SET a.Freight = a.Freight + 1", false},
        Case{"UpdateOfManyRows", "mdb/big/big_orders_200k.mdb", "UPDATE Orders SET Qty = Qty + 1", false},
        // Cancelled once many rows are gone: they are put back.
        Case{"DeleteOfManyRows", "mdb/big/big_orders_200k.mdb", "DELETE FROM Orders", false, 1500ms}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(CancelStatementBetweenCalls, ARequestWhileNothingRunsStopsTheNextStatementOnly) {
    if (!qrnl::testdata::exists("mdb/jet4/northwind.mdb")) GTEST_SKIP() << "northwind.mdb missing";
    const std::string path = qrnl::testdata::copyToTemp("mdb/jet4/northwind.mdb");
    Connection connection;
    ASSERT_TRUE(connection.Open(connectionString(path)).isOk());
    connection.cancel();
    expectCancelled(connection.Execute("UPDATE Orders SET Freight = Freight + 1"));
    int32_t affected = 0;
    ASSERT_TRUE(connection.Execute("UPDATE Orders SET Freight = Freight WHERE OrderID = 10248", &affected).isOk());
    EXPECT_EQ(affected, 1);
    connection.Close();
    EXPECT_ORACLES_ACCEPT(path);
}

}  // namespace
