// Connections to one file share one database, which is not made for two threads: while a query
// on a worker thread holds it, a call from another thread is refused with a clear error instead of
// touching the same pages, and works again once the hold ends.
#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "jet/ado/ado_errors.h"
#include "jet/ado/connection.h"
#include "jet/ado/connection_string.h"
#include "jet/ado/database_lock.h"
#include "jet/ado/recordset.h"
#include "ado_field_value.h"
#include "jet/sql/definition_execute.h"
#include "jet/storage/busy_wait.h"
#include "testdata_helpers.h"

namespace {

using namespace jet::ado;

const char* const kNorthwind = "mdb/jet4/northwind.mdb";

// Runs `body` on a thread of its own while it holds `connection`'s database, until `release`
// is set.
class HeldOnAnotherThread {
public:
    explicit HeldOnAnotherThread(Connection& connection) {
        std::promise<bool> held;
        auto heldNow = held.get_future();
        thread_ = std::thread([&connection, &held, this] {
            auto hold = connection.HoldExclusively();
            held.set_value(hold.isOk());
            release_.get_future().wait();
        });
        ok_ = heldNow.get();
    }
    ~HeldOnAnotherThread() { end(); }
    void end() {
        if (!thread_.joinable()) return;
        release_.set_value();
        thread_.join();
    }
    bool ok() const { return ok_; }

private:
    std::promise<void> release_;
    std::thread thread_;
    bool ok_ = false;
};

TEST(DatabaseLock, AnotherThreadIsRefusedWhileAQueryHoldsIt) {
    DatabaseLock lock;
    auto exclusive = lock.enterExclusively();
    ASSERT_TRUE(exclusive.isOk());
    EXPECT_TRUE(lock.enter().isOk());  // the holding thread itself goes on
    auto elsewhere = std::async(std::launch::async, [&] { return lock.enter().status(); }).get();
    ASSERT_FALSE(elsewhere.isOk());
    EXPECT_EQ(elsewhere.error().number, databaseBusy().number);
    EXPECT_EQ(elsewhere.error().description, databaseBusy().description);
    exclusive->release();
    EXPECT_TRUE(std::async(std::launch::async, [&] { return lock.enter().isOk(); }).get());
}

TEST(DatabaseLock, AShortCallIsWaitedFor) {
    DatabaseLock lock;
    auto call = lock.enter();
    ASSERT_TRUE(call.isOk());
    auto waiting = std::async(std::launch::async, [&] { return lock.enterExclusively().isOk(); });
    EXPECT_EQ(waiting.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
    call->release();
    EXPECT_TRUE(waiting.get());
}

TEST(DatabaseLock, EveryPathToTheSameFileRespectsAQueryHold) {
    QRNL_REQUIRE_TESTDATA(kNorthwind);
    const std::string path = qrnl::testdata::copyToTemp(kNorthwind);
    const std::string cs = buildConnectionString({Provider::Jet40, path, ""});
    Connection app, worker;
    ASSERT_TRUE(app.Open(cs).isOk());
    ASSERT_TRUE(worker.Open(cs).isOk());
    Recordset open;
    ASSERT_TRUE(open.Open("SELECT ShipperID FROM Shippers", app, CursorType::Dynamic, LockType::ReadOnly).isOk());

    HeldOnAnotherThread held(worker);
    ASSERT_TRUE(held.ok());
    const int32_t busy = databaseBusy().number;
    EXPECT_EQ(app.Execute("DELETE FROM Shippers WHERE ShipperID = 42").error().number, busy);
    EXPECT_EQ(app.OpenSchema(Schema::Tables).error().number, busy);
    Recordset rs;
    EXPECT_EQ(rs.Open("SELECT * FROM Shippers", app, CursorType::Dynamic, LockType::ReadOnly).error().number, busy);
    EXPECT_EQ(rs.Open("SELECT * FROM Shippers", cs, CursorType::Dynamic, LockType::ReadOnly).error().number, busy);
    EXPECT_EQ(open.MoveLast().error().number, busy);  // rows not read yet come from the database
    Connection late;
    EXPECT_EQ(late.Open(cs).error().number, busy);

    held.end();
    EXPECT_TRUE(open.MoveLast().isOk());
    EXPECT_TRUE(app.OpenSchema(Schema::Tables).isOk());
    EXPECT_TRUE(late.Open(cs).isOk());
}

// Another program is played by a second Database on the same file: its own descriptor, its own
// page cache, its own file locks.
std::string shipperName(Connection& connection) {
    Recordset rs;
    if (!rs.Open("SELECT CompanyName FROM Shippers WHERE ShipperID = 1", connection, CursorType::ForwardOnly,
                 LockType::ReadOnly)
             .isOk())
        return "(failed)";
    return adotest::fieldValue(rs, "CompanyName").asText();
}

TEST(DatabaseLock, ACallSeesWhatAnotherProgramCommittedBetweenCalls) {
    QRNL_REQUIRE_TESTDATA(kNorthwind);
    const std::string path = qrnl::testdata::copyToTemp(kNorthwind);
    Connection app;
    ASSERT_TRUE(app.Open(buildConnectionString({Provider::Jet40, path, ""})).isOk());
    ASSERT_EQ(shipperName(app), "Speedy Express");

    auto other = jet::Database::open(path, "", jet::OpenMode::ReadWrite);
    ASSERT_TRUE(other.isOk()) << other.error().description;
    ASSERT_TRUE(jet::sql::executeChange(**other, "UPDATE Shippers SET CompanyName = 'Swift' WHERE ShipperID = 1").isOk());
    ASSERT_TRUE(jet::sql::executeChange(**other, "CREATE TABLE Added (ID LONG)").isOk());

    EXPECT_EQ(shipperName(app), "Swift");
    auto tables = app.OpenSchema(Schema::Tables, {"", "", "Added"});
    ASSERT_TRUE(tables.isOk()) << tables.error().description;
    EXPECT_FALSE((*tables)->IsEOF());
}

TEST(DatabaseLock, AnotherProgramsCommitWaitsForAQueryHold) {
    QRNL_REQUIRE_TESTDATA(kNorthwind);
    const std::string path = qrnl::testdata::copyToTemp(kNorthwind);
    jet::BusyPolicy shortWait;
    shortWait.timeout = std::chrono::milliseconds(200);
    const jet::BusyPolicy before = jet::busyPolicy();
    jet::setBusyPolicy(shortWait);
    Connection app;
    ASSERT_TRUE(app.Open(buildConnectionString({Provider::Jet40, path, ""})).isOk());
    auto other = jet::Database::open(path, "", jet::OpenMode::ReadWrite);
    ASSERT_TRUE(other.isOk()) << other.error().description;
    const char* const change = "UPDATE Shippers SET CompanyName = 'Swift' WHERE ShipperID = 1";

    auto hold = app.HoldExclusively();
    ASSERT_TRUE(hold.isOk());
    auto refused = jet::sql::executeChange(**other, change);
    EXPECT_FALSE(refused.isOk());
    EXPECT_EQ(shipperName(app), "Speedy Express");
    hold->release();
    auto done = jet::sql::executeChange(**other, change);
    EXPECT_TRUE(done.isOk()) << done.error().description;
    EXPECT_EQ(shipperName(app), "Swift");
    jet::setBusyPolicy(before);
}

}  // namespace
