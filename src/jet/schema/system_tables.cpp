#include "jet/schema/system_tables.h"

#include <algorithm>
#include <array>
#include <string>

#include "jet/catalog/catalog.h"
#include "jet/catalog/catalog_columns.h"
#include "jet/common/column_types.h"
#include "jet/schema/column_definition.h"
#include "jet/schema/index_definition.h"

namespace jet {

namespace {

constexpr uint8_t kSystemTable = 0x53;
constexpr uint16_t kMaxCharacters = 255;
// Every column of a system table carries this bit beside Fixed and Nullable; the owner and
// permission SIDs carry one more. Their meaning is not known; Access sets them.
constexpr uint8_t kSystemColumnBit = 0x10;
constexpr uint8_t kSidColumnBit = 0x20;

struct ColumnSpec {
    const char* name;
    ColumnType type;
    bool sid = false;
};

struct IndexSpecText {
    const char* name;
    std::vector<const char*> columns;
    uint8_t type;
    uint8_t flags;
};

struct TableSpec {
    const char* name;
    std::vector<ColumnSpec> columns;
    std::vector<IndexSpecText> indexes;  // in the order Access numbers them
};

// Column order is column-number order.
const std::array<TableSpec, 4>& tableSpecs() {
    using T = ColumnType;
    static const std::array<TableSpec, 4> specs{{
        {"MSysObjects",
         {{"Id", T::Long}, {"ParentId", T::Long}, {"Name", T::Text}, {"Type", T::Integer}, {"DateCreate", T::DateTime},
          {"DateUpdate", T::DateTime}, {"Owner", T::Binary, true}, {"Flags", T::Long}, {"Database", T::Memo},
          {"Connect", T::Memo}, {"ForeignName", T::Text}, {"RmtInfoShort", T::Binary}, {"RmtInfoLong", T::OLE},
          {"Lv", T::OLE}, {"LvProp", T::OLE}, {"LvModule", T::OLE}, {"LvExtra", T::OLE}},
         {{"ParentIdName", {"ParentId", "Name"}, index_type::Normal, index_flag::Unique},
          {"Id", {"Id"}, index_type::Primary, index_flag::Unique}}},
        {"MSysACEs",
         {{"ObjectId", T::Long}, {"SID", T::Binary, true}, {"ACM", T::Long}, {"FInheritable", T::Boolean}},
         {{"ObjectId", {"ObjectId"}, index_type::Normal, index_flag::Required}}},
        {"MSysQueries",
         {{"ObjectId", T::Long}, {"Attribute", T::Byte}, {"Order", T::Binary}, {"Name1", T::Text}, {"Name2", T::Text},
          {"Expression", T::Memo}, {"Flag", T::Integer}, {"LvExtra", T::Long}},
         {{"ObjectIdAttribute", {"ObjectId", "Attribute", "Order"}, index_type::Primary, index_flag::Unique}}},
        {"MSysRelationships",
         {{"szRelationship", T::Text}, {"grbit", T::Long}, {"ccolumn", T::Long}, {"icolumn", T::Long},
          {"szObject", T::Text}, {"szColumn", T::Text}, {"szReferencedObject", T::Text},
          {"szReferencedColumn", T::Text}},
         {{"szRelationship", {"szRelationship"}, index_type::Normal, index_flag::IgnoreNulls},
          {"szObject", {"szObject"}, index_type::Normal, index_flag::IgnoreNulls},
          {"szReferencedObject", {"szReferencedObject"}, index_type::Normal, index_flag::IgnoreNulls}}},
    }};
    return specs;
}

// Jet 3 files have no LvExtra column in MSysQueries.
bool presentIn(const TableSpec& table, const ColumnSpec& column, JetVersion version) {
    return version == JetVersion::Jet4 || std::string(table.name) != "MSysQueries" || std::string(column.name) != "LvExtra";
}

ColumnDef columnFor(const ColumnSpec& spec, const DatabaseFormat& format) {
    const bool jet4 = format.version == JetVersion::Jet4;
    ColumnDef c;
    c.name = spec.name;
    c.type = spec.type;
    c.flags = column_flag::Nullable | kSystemColumnBit | (spec.sid ? kSidColumnBit : 0);
    switch (spec.type) {
        case ColumnType::Text:
        case ColumnType::Binary: c.length = uint16_t(jet4 ? 2 * kMaxCharacters : kMaxCharacters); break;
        case ColumnType::Memo:
        case ColumnType::OLE: break;
        case ColumnType::Boolean:
            c.flags |= column_flag::Fixed;
            c.length = 1;
            break;
        default:
            c.flags |= column_flag::Fixed;
            c.length = uint16_t(fixedWidthOf(spec.type));
    }
    if (c.isText()) {
        c.sortOrder = format.sortOrder;
        c.sortOrderVersion = format.sortOrderVersion;
        c.codePage = jet4 ? 0 : format.codePage;
    }
    return c;
}

TableDef definitionFor(const TableSpec& spec, const DatabaseFormat& format) {
    TableDef t;
    t.name = spec.name;
    t.tableType = kSystemTable;
    std::vector<ColumnDef> columns;
    for (const auto& c : spec.columns)
        if (presentIn(spec, c, format.version)) columns.push_back(columnFor(c, format));
    layOutColumns(columns, t);
    t.columns = std::move(columns);
    t.maxColumns = uint16_t(t.columns.size());
    t.varColumnCount = uint16_t(std::count_if(t.columns.begin(), t.columns.end(), [](const ColumnDef& c) { return !c.isFixed(); }));
    for (const auto& ix : spec.indexes) {
        IndexSpec index;
        index.name = ix.name;
        for (const char* column : ix.columns) {
            int at = t.findColumn(column);
            index.columns.push_back(IndexColumn{t.columns[size_t(at)].number, at, true});
        }
        index.type = ix.type;
        index.flags = ix.flags;
        addIndexDefinition(t, index);
    }
    return t;
}

// The SIDs Access writes into a file made without a secured workgroup: the engine's own (owner
// of the containers and system tables), the user who created the file (owner of the database
// object) and two groups.
struct Sids {
    Bytes engine, creator, admins, users;
};

Sids sidsFor(JetVersion version) {
    if (version == JetVersion::Jet4) return {{0x65, 0x89}, {0x64, 0x8B}, {0x65, 0x8E}, {0x65, 0x8B}};
    return {{0x02, 0x03}, {0x03, 0x01}, {0x02, 0x04}, {0x02, 0x01}};
}

constexpr int32_t kTopContainerParent = 0x0F000000;
constexpr int32_t kTablesContainer = 0x0F000001, kDatabasesContainer = 0x0F000002,
                  kRelationshipsContainer = 0x0F000003;
constexpr int32_t kDatabaseObject = 0x10000000;

// Access Control Masks Access grants on a new file's objects.
constexpr int32_t kAcmReadDefinition = 393216, kAcmReadRelationships = 917504, kAcmInheritedTables = 983294,
                  kAcmContainerOwner = 393217, kAcmDatabaseCreator = 393230, kAcmDatabaseUsers = 14,
                  kAcmSystemTableUsers = 20, kAcmTablesUsers = 1048319, kAcmRelationshipsUsers = 1048575;

}  // namespace

std::vector<TableDef> systemTableDefinitions(const DatabaseFormat& format) {
    std::vector<TableDef> tables;
    for (const auto& spec : tableSpecs()) tables.push_back(definitionFor(spec, format));
    return tables;
}

NewCatalogRows newCatalogRows(const std::vector<TableDef>& systemTables, JetVersion version, double now) {
    const TableDef& objects = systemTables.at(0);
    const TableDef& aces = systemTables.at(1);
    const Sids sid = sidsFor(version);
    NewCatalogRows rows;

    CatalogColumns cols(objects);
    auto object = [&](int32_t id, int32_t parent, const std::string& name, int16_t type, const Bytes& owner) {
        std::vector<Value> row(objects.columns.size());
        row[size_t(cols.id)] = Value::longInt(id);
        row[size_t(cols.parentId)] = Value::longInt(parent);
        row[size_t(cols.name)] = Value::text(name);
        row[size_t(cols.type)] = Value::integer(type);
        row[size_t(cols.dateCreate)] = Value::dateTime(now);
        row[size_t(cols.dateUpdate)] = Value::dateTime(now);
        row[size_t(cols.owner)] = Value::binary(owner);
        row[size_t(cols.flags)] = Value::longInt(static_cast<int32_t>(object_flag::SystemObject));
        rows.objects.push_back(std::move(row));
    };
    object(kTablesContainer, kTopContainerParent, "Tables", object_type::Container, sid.engine);
    object(kDatabasesContainer, kTopContainerParent, "Databases", object_type::Container, sid.engine);
    object(kRelationshipsContainer, kTopContainerParent, "Relationships", object_type::Container, sid.engine);
    object(kDatabaseObject, kDatabasesContainer, "MSysDb", object_type::Database, sid.creator);
    for (const auto& t : systemTables)
        object(int32_t(t.tdefPage), kTablesContainer, t.name, object_type::Table, sid.engine);

    const int objectId = aces.findColumn("ObjectId"), sidColumn = aces.findColumn("SID"),
              acm = aces.findColumn("ACM"), inheritable = aces.findColumn("FInheritable");
    auto ace = [&](int32_t id, const Bytes& who, int32_t mask, bool inherited) {
        std::vector<Value> row(aces.columns.size());
        row[size_t(objectId)] = Value::longInt(id);
        row[size_t(sidColumn)] = Value::binary(who);
        row[size_t(acm)] = Value::longInt(mask);
        row[size_t(inheritable)] = Value::boolean(inherited);
        rows.aces.push_back(std::move(row));
    };
    const auto page = [&](size_t i) { return int32_t(systemTables.at(i).tdefPage); };
    ace(page(0), sid.creator, kAcmReadDefinition, false);
    ace(page(1), sid.creator, kAcmReadDefinition, false);
    ace(page(2), sid.creator, kAcmReadDefinition, false);
    ace(page(3), sid.creator, kAcmReadRelationships, false);
    ace(kTablesContainer, sid.admins, kAcmInheritedTables, true);
    ace(kTablesContainer, sid.creator, kAcmContainerOwner, false);
    ace(kRelationshipsContainer, sid.admins, kAcmInheritedTables, true);
    ace(kRelationshipsContainer, sid.creator, kAcmContainerOwner, false);
    ace(kDatabasesContainer, sid.creator, kAcmReadDefinition, false);
    ace(kDatabaseObject, sid.creator, kAcmDatabaseCreator, false);
    ace(kDatabaseObject, sid.users, kAcmDatabaseUsers, false);
    ace(page(2), sid.users, kAcmSystemTableUsers, false);
    ace(page(3), sid.users, kAcmSystemTableUsers, false);
    ace(page(0), sid.users, kAcmSystemTableUsers, false);
    ace(kTablesContainer, sid.users, kAcmTablesUsers, true);
    ace(kRelationshipsContainer, sid.users, kAcmRelationshipsUsers, true);
    return rows;
}

}  // namespace jet
