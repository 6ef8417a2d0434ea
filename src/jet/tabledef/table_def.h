#pragma once
// A table definition as Jet stores it in the table's TDEF page chain: columns, physical ("real")
// indexes, logical indexes (what users see as indexes, primary keys and foreign keys) and the
// pointers to the table's page usage maps.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "jet/common/column_types.h"
#include "jet/common/value.h"

namespace jet {

namespace column_flag {
constexpr uint8_t Fixed = 0x01;
constexpr uint8_t Nullable = 0x02;  // clear when the column is required
constexpr uint8_t AutoLong = 0x04;
constexpr uint8_t Replication = 0x10;
constexpr uint8_t AutoGuid = 0x40;
constexpr uint8_t Hyperlink = 0x80;
}  // namespace column_flag

struct ColumnDef {
    std::string name;
    ColumnType type = ColumnType::Text;
    uint16_t number = 0;        // column number, deleted columns included; indexes the null mask
    uint16_t varIndex = 0;      // slot in the row's variable-offset table (variable columns)
    uint16_t fixedOffset = 0;   // offset in the row's fixed area (fixed columns)
    uint16_t displayIndex = 0;  // where Access shows it among the columns (0 in every system table's)
    uint16_t length = 0;        // bytes (Text: bytes as stored, i.e. 2 per character in Jet 4)
    uint8_t precision = 0;      // Numeric
    uint8_t scale = 0;          // Numeric
    uint8_t flags = 0;          // column_flag bits as stored
    uint8_t extraFlags = 0;     // Jet 4: 0x01 compressed unicode
    uint16_t sortOrder = 0;     // text collation LCID
    uint8_t sortOrderVersion = 0;
    uint16_t codePage = 0;      // Jet 3 text columns

    bool isFixed() const { return flags & column_flag::Fixed; }
    bool isNullable() const { return flags & column_flag::Nullable; }
    bool isAutoNumber() const { return flags & column_flag::AutoLong; }
    bool isAutoGuid() const { return flags & column_flag::AutoGuid; }
    bool isHyperlink() const { return flags & column_flag::Hyperlink; }
    bool isCompressedUnicode() const { return extraFlags & 0x01; }
    bool isLongValue() const { return isLongValueType(type); }
    bool isText() const { return isTextType(type); }
};

namespace index_flag {
constexpr uint8_t Unique = 0x01;
constexpr uint8_t IgnoreNulls = 0x02;
constexpr uint8_t Required = 0x08;
}  // namespace index_flag

struct IndexColumn {
    uint16_t columnNumber = 0;  // ColumnDef::number
    int columnIndex = -1;       // position in TableDef::columns, -1 when no such column
    bool ascending = true;
};

// The physical B-tree that one or more logical indexes share.
struct RealIndex {
    int number = 0;
    std::vector<IndexColumn> columns;
    uint32_t usedPagesPointer = 0;  // data pointer of the index's usage map
    uint32_t firstPage = 0;         // root page of the index tree
    uint8_t flags = 0;              // index_flag bits
    uint32_t rowCount = 0;          // as kept in the TDEF header block

    bool isUnique() const { return flags & index_flag::Unique; }
    bool ignoresNulls() const { return flags & index_flag::IgnoreNulls; }
    bool isRequired() const { return flags & index_flag::Required; }
};

struct ForeignKeyInfo {
    uint8_t relatedTableType = 0;    // 1: this table is the referenced (primary) side, 2: referencing
    int32_t relatedIndexNumber = -1;
    uint32_t relatedTablePage = 0;   // TDEF page of the other table
    bool cascadeUpdates = false;
    bool cascadeDeletes = false;
};

namespace index_type {
constexpr uint8_t Normal = 0;
constexpr uint8_t Primary = 1;
constexpr uint8_t ForeignKey = 2;
}  // namespace index_type

struct LogicalIndex {
    std::string name;
    int32_t number = 0;
    int32_t realIndexNumber = 0;
    uint8_t type = index_type::Normal;
    std::vector<IndexColumn> columns;  // of the real index behind it
    uint8_t flags = 0;                 // of the real index behind it
    uint32_t firstIndexPage = 0;       // of the real index behind it
    std::optional<ForeignKeyInfo> foreignKey;

    bool isPrimary() const { return type == index_type::Primary; }
    bool isForeignKey() const { return type == index_type::ForeignKey; }
    bool isUnique() const { return flags & index_flag::Unique; }
    bool ignoresNulls() const { return flags & index_flag::IgnoreNulls; }
    bool isRequired() const { return flags & index_flag::Required; }
};

// Usage maps kept for one long-value (memo/OLE) column.
struct LongValueColumnMaps {
    uint16_t columnNumber = 0;
    uint32_t usedPagesPointer = 0;
    uint32_t freePagesPointer = 0;
};

struct TableDef {
    std::string name;
    uint32_t tdefPage = 0;
    std::vector<uint32_t> tdefPages;  // the whole chain, first page first
    uint32_t rowCount = 0;
    uint32_t nextAutoNumber = 0;
    uint8_t tableType = 0;            // 0x4E user, 0x53 system
    uint16_t maxColumns = 0;          // highest column count a row can have (deleted columns too)
    uint16_t varColumnCount = 0;
    std::vector<ColumnDef> columns;   // in column-number order
    std::vector<RealIndex> realIndexes;
    std::vector<LogicalIndex> logicalIndexes;
    uint32_t usedPagesPointer = 0;    // data pointer (row << 0 | page << 8) of the page usage map
    uint32_t freePagesPointer = 0;
    std::vector<LongValueColumnMaps> longValueMaps;

    // Case-insensitive; -1 when there is no such column.
    int findColumn(std::string_view columnName) const;
    const LogicalIndex* primaryKey() const;
};

}  // namespace jet
