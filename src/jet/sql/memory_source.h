#pragma once
// Tables held in memory behind the executor's data interfaces: for tests, and for results that
// feed another statement.
#include <map>

#include "jet/sql/data_source.h"

namespace jet::sql {

class MemoryTable : public TableSource {
public:
    MemoryTable(std::string name, std::vector<SourceColumn> columns);

    void addRow(Row row);
    // Declares an index over the named columns (ascending).
    void addIndex(std::string name, const std::vector<std::string>& columnNames, bool unique = false, bool primary = false);

    const std::string& name() const override { return name_; }
    const std::vector<SourceColumn>& columns() const override { return columns_; }
    const std::vector<SourceIndex>& indexes() const override { return indexes_; }
    std::unique_ptr<RowCursor> scan() override;
    std::unique_ptr<RowCursor> seek(size_t index, const std::optional<KeyBound>& lower,
                                    const std::optional<KeyBound>& upper) override;
    int64_t rowCount() const override { return static_cast<int64_t>(rows_.size()); }

    // How often rows were read by scan and by seek, so tests can see which access path ran.
    int scanCount() const { return scans_; }
    int seekCount() const { return seeks_; }
    int64_t rowsRead() const { return rowsRead_; }

private:
    friend class MemoryCursor;
    std::string name_;
    std::vector<SourceColumn> columns_;
    std::vector<SourceIndex> indexes_;
    std::vector<Row> rows_;
    int scans_ = 0, seeks_ = 0;
    int64_t rowsRead_ = 0;
};

class MemoryCatalog : public SqlCatalog {
public:
    std::shared_ptr<MemoryTable> addTable(std::string name, std::vector<SourceColumn> columns);
    void addView(std::string name, std::string selectSql);

    std::shared_ptr<TableSource> openTable(std::string_view name) override;
    std::optional<std::string> viewSql(std::string_view name) override;

private:
    std::map<std::string, std::shared_ptr<MemoryTable>> tables_;  // by upper-case name
    std::map<std::string, std::string> views_;
};

}  // namespace jet::sql
