#pragma once
// Connection: one open database through one of the Jet providers.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "jet/ado/ado_types.h"
#include "jet/ado/connection_string.h"
#include "jet/ado/database_lock.h"
#include "jet/ado/recordset.h"
#include "jet/common/error.h"

namespace jet::ado {

class Backend;

class Connection {
public:
    Connection();
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // The version of this data access layer, in the form ADO reports ("2.8").
    static std::string Version();

    Status Open(const std::string& connectionString);
    void Close();
    bool isOpen() const { return backend_ != nullptr; }

    // Whether `sql` is a statement that returns rows (SELECT without INTO, TRANSFORM, a query with
    // PARAMETERS): such a statement is opened as a recordset, any other is executed. Text that
    // does not parse returns false, so that executing it reports the syntax error.
    static bool ReturnsRows(const std::string& sql);

    // Runs a statement; `recordsAffected` (may be null) receives the rows it changed.
    Status Execute(const std::string& sql, int32_t* recordsAffected = nullptr);

    // Runs `work` as one transaction (BeginTrans ... CommitTrans, with RollbackTrans on a failure):
    // rows added and statements run on connections to this database inside it are kept together
    // or not at all. `work` returns its failure rather than raising it.
    Status RunInTransaction(const std::function<Status()>& work);

    // Asks the statement running on this connection (Execute, a recordset's Open or its reading
    // of rows) to stop; safe from any thread. The statement fails with "実行を中止しました。" and
    // a statement that was writing leaves the file as it was. A request made while nothing runs
    // stops the next statement; the request is spent once a statement stops because of it.
    void cancel();
    // How many rows the statements on this connection have reached so far (scanned, joined,
    // sorted, changed); safe from any thread. Progress to show while the total is not known.
    uint64_t rowsReached() const;

    // A schema rowset, filtered by the restrictions (an empty text places no condition).
    Result<std::unique_ptr<Recordset>> OpenSchema(Schema schema, const std::vector<std::string>& restrictions = {});

    // Holds the database for this thread until the hold ends: calls from other threads through
    // any connection to the same file are refused meanwhile (a query read on a worker thread).
    Result<DatabaseHold> HoldExclusively();

    Provider provider() const { return settings_.provider; }
    const std::string& dataSource() const { return settings_.dataSource; }
    const std::string& connectionString() const { return connectionString_; }
    Backend* backend() { return backend_.get(); }

private:
    ConnectionSettings settings_;
    std::string connectionString_;
    std::unique_ptr<Backend> backend_;
};

}  // namespace jet::ado
