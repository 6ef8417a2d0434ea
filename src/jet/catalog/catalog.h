#pragma once
// The database's object catalog, as kept in the system table MSysObjects.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "jet/common/value.h"

namespace jet {

namespace object_type {
constexpr int16_t Table = 1;
constexpr int16_t Database = 2;
constexpr int16_t Container = 3;
constexpr int16_t LinkedOdbcTable = 4;
constexpr int16_t Query = 5;
constexpr int16_t LinkedTable = 6;
constexpr int16_t Relationship = 8;
}  // namespace object_type

namespace object_flag {
constexpr uint32_t SystemObject = 0x80000000;
constexpr uint32_t SystemObject2 = 0x00000002;
constexpr uint32_t Hidden = 0x00000008;
}  // namespace object_flag

struct CatalogEntry {
    int32_t id = 0;
    int32_t parentId = 0;
    std::string name;
    int16_t type = 0;
    uint32_t flags = 0;
    std::optional<double> dateCreate;  // days since 1899-12-30
    std::optional<double> dateUpdate;
    Bytes lvProp;                      // the object's property blob, as stored
    std::string database;              // linked tables: the other database's path
    std::string connect;               // linked tables: the connect string
    std::string foreignName;           // linked tables: the table's name in the other database

    bool isSystem() const { return flags & (object_flag::SystemObject | object_flag::SystemObject2); }
    bool isTable() const { return type == object_type::Table; }
    bool isUserTable() const { return isTable() && !isSystem(); }
    bool isLinkedTable() const {
        return type == object_type::LinkedTable || type == object_type::LinkedOdbcTable;
    }
    bool isQuery() const { return type == object_type::Query; }
    // Tables keep their TDEF page number in the low 24 bits of their id.
    uint32_t tdefPage() const { return static_cast<uint32_t>(id) & 0x00FFFFFF; }
};

class Catalog {
public:
    Catalog() = default;
    explicit Catalog(std::vector<CatalogEntry> entries) : entries_(std::move(entries)) {}

    // In catalog (storage) order.
    const std::vector<CatalogEntry>& entries() const { return entries_; }
    // Case-insensitive; nullptr when not found. With a type, only objects of that type match.
    const CatalogEntry* find(std::string_view name, std::optional<int16_t> type = std::nullopt) const;
    const CatalogEntry* findById(int32_t id) const;
    // Local tables (type 1) in catalog order; system tables only when asked for.
    std::vector<const CatalogEntry*> tables(bool includeSystem = false) const;

private:
    std::vector<CatalogEntry> entries_;
};

}  // namespace jet
