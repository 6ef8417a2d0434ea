#pragma once
// The engine behind a connection: its catalog for the schema rowsets, its SQL for queries and
// statements, and its row writer for AddNew/Update. The real one sits on jet::Database; tests may
// install their own opener.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "jet/ado/catalog_source.h"
#include "jet/ado/column_shape.h"
#include "jet/ado/database_lock.h"
#include "jet/ado/row_stream.h"
#include "jet/common/cancellation.h"
#include "jet/common/error.h"

namespace jet::ado {

struct QueryResult {
    std::vector<ColumnShape> columns;
    std::string baseTable;  // the one table the rows come from, when there is one (for AddNew)
    std::unique_ptr<RowStream> rows;
};

class Backend {
public:
    virtual ~Backend() = default;
    // Held for every call into the backend; backends over one database share it.
    DatabaseLock& lock() { return *lock_; }
    // Asked from any thread to stop the statement running through this backend; every call into
    // the engine runs inside cancelScope().
    CancelFlag& cancelFlag() { return cancel_; }
    const CancelFlag& cancelFlag() const { return cancel_; }
    CancelScope cancelScope() const { return CancelScope(cancel_); }
    // A failure caused by the request spends it, so the next statement runs.
    template <typename T>
    T spendCancel(T result) {
        if (!result.isOk() && isCancelled(result.error())) cancel_.clear();
        return result;
    }
    virtual bool isJet4() const = 0;
    virtual CatalogSource& catalog() = 0;
    virtual Result<QueryResult> query(const std::string& sql) = 0;
    // Runs a statement that returns no rows; the number of rows it changed.
    virtual Result<int64_t> execute(const std::string& sql) = 0;
    // Adds a row with values for the named columns; the others get their default values.
    virtual Status insertRow(const std::string& table, const std::vector<std::string>& columns,
                             const std::vector<Value>& values) = 0;
    // The same, giving back the row as stored (autonumbers and defaults filled in), one value per
    // name in `columns`; only the columns flagged in `assigned` are written.
    virtual Result<std::vector<Value>> addRow(const std::string& table, const std::vector<std::string>& columns,
                                              const std::vector<Value>& values, const std::vector<bool>& assigned) {
        std::vector<std::string> names;
        std::vector<Value> given;
        for (size_t i = 0; i < columns.size(); ++i)
            if (assigned[i]) names.push_back(columns[i]), given.push_back(values[i]);
        if (Status s = insertRow(table, names, given); !s) return s.error();
        return values;
    }

    // Runs `work` as one transaction: the changes made through this backend inside it are all kept
    // when it succeeds and all undone when it fails. Changes inside join it instead of committing
    // one by one, so many rows cost one flush of the file.
    virtual Status atomically(const std::function<Status()>& work) { return work(); }

protected:
    explicit Backend(std::shared_ptr<DatabaseLock> lock = std::make_shared<DatabaseLock>()) : lock_(std::move(lock)) {}

private:
    std::shared_ptr<DatabaseLock> lock_;
    CancelFlag cancel_;
};

using BackendOpener =
    std::function<Result<std::unique_ptr<Backend>>(const std::string& path, const std::string& password)>;

// The opener every new connection uses; replacing it returns the previous one.
BackendOpener installBackendOpener(BackendOpener opener);
Result<std::unique_ptr<Backend>> openBackend(const std::string& path, const std::string& password);

}  // namespace jet::ado
