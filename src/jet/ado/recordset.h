#pragma once
// Recordset: rows of a query or a schema rowset on a client cursor. Rows are read from the engine
// as the cursor first reaches them and kept, so MoveFirst works after any movement. A query opened
// forward-only keeps no row but the current one, so reading a large result costs the same memory
// whatever its length; it cannot move back, and RecordCount is -1 as ADO gives it there.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "jet/ado/ado_types.h"
#include "jet/ado/field.h"
#include "jet/ado/row_stream.h"
#include "jet/common/error.h"

namespace jet::ado {

class Backend;
class Connection;

class Recordset {
public:
    Recordset() = default;
    Recordset(const Recordset&) = delete;
    Recordset& operator=(const Recordset&) = delete;
    ~Recordset();

    CursorLocation cursorLocation = CursorLocation::Client;

    // Opens its own connection from the string and runs the query on it.
    Status Open(const std::string& sql, const std::string& connectionString, CursorType cursorType,
                LockType lockType);
    // Runs the query on a connection that is already open.
    Status Open(const std::string& sql, Connection& connection, CursorType cursorType, LockType lockType);
    void Close();
    bool isOpen() const { return open_; }

    class Fields& Fields() { return fields_; }
    const class Fields& Fields() const { return fields_; }

    // BOF/EOF are named so because the C library claims EOF as a macro.
    bool IsEOF() const;
    bool IsBOF() const;
    Status MoveFirst();
    Status MoveNext();
    Status MoveLast();
    // The number of rows; reads the rest of the rows first. -1 when they cannot be read, and for a
    // forward-only cursor.
    int32_t RecordCount();

    // adClipString: the values of up to `numRows` rows (all when negative) from the current one,
    // columns joined by `columnDelimiter`, each row followed by `rowDelimiter`; moves past them.
    Result<std::string> GetString(int32_t format = adClipString, int32_t numRows = -1,
                                  const std::string& columnDelimiter = "\t",
                                  const std::string& rowDelimiter = "\r", const std::string& nullExpr = "");

    // AddNew starts a new row on a recordset over one table opened with a lock type that allows
    // changes; Update adds it (fields not given a value get their defaults) and makes it current.
    Status AddNew();
    Status Update();
    void CancelUpdate();

    // Builds an open, read-only recordset over rows already gathered (schema rowsets).
    static std::unique_ptr<Recordset> fromRows(std::vector<FieldInfo> fields, std::unique_ptr<RowStream> rows);

private:
    friend class Field;
    Status openOn(Backend& backend, Provider provider, const std::string& sql, LockType lockType);
    const std::vector<Value>& rowAt(int64_t position) const { return rows_[static_cast<size_t>(position - base_)]; }
    int64_t loadedEnd() const { return base_ + static_cast<int64_t>(rows_.size()); }
    void setFields(std::vector<FieldInfo> infos);
    Result<bool> fetchUpTo(int64_t index);  // true when row `index` exists
    Result<const Value*> currentValue(size_t column) const;
    Status writeValue(size_t column, Value v);

    class Fields fields_;
    std::vector<std::vector<Value>> rows_;
    std::unique_ptr<RowStream> stream_;
    bool streamDone_ = true;
    // Position: -1 before the first row (BOF), one past the last (EOF) once all are read. rows_[0]
    // is row base_: a forward-only cursor lets go of the rows behind the current one.
    int64_t position_ = -1;
    int64_t base_ = 0;
    bool forwardOnly_ = false;
    bool open_ = false;
    LockType lockType_ = LockType::ReadOnly;
    std::shared_ptr<Connection> ownConnection_;
    Backend* backend_ = nullptr;
    std::string baseTable_;
    std::optional<std::vector<Value>> pendingRow_;
    std::vector<bool> pendingAssigned_;  // the fields given a value since AddNew
};

}  // namespace jet::ado
