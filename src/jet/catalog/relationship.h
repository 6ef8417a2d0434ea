#pragma once
// Relationships between tables, as Jet keeps them in MSysRelationships: one row per column pair,
// all rows of one relationship sharing its name. Enforced ones are the FOREIGN KEY constraints of
// the database.
#include <cstdint>
#include <string>
#include <vector>

#include "jet/common/error.h"

namespace jet {

// One row of MSysRelationships.
struct RelationshipRow {
    std::string name;              // szRelationship
    uint32_t attributes = 0;       // grbit
    int32_t columnCount = 0;       // ccolumn
    int32_t columnIndex = 0;       // icolumn, 0-based
    std::string foreignTable;      // szObject: the table holding the foreign key
    std::string foreignColumn;     // szColumn
    std::string primaryTable;      // szReferencedObject
    std::string primaryColumn;     // szReferencedColumn
};

// The attribute bits (grbit), with the meanings DAO gives them.
namespace relation_attr {
constexpr uint32_t Unique = 0x00000001;         // one-to-one
constexpr uint32_t DontEnforce = 0x00000002;    // no referential integrity
constexpr uint32_t Inherited = 0x00000004;      // kept in a linked database
constexpr uint32_t UpdateCascade = 0x00000100;
constexpr uint32_t DeleteCascade = 0x00001000;
constexpr uint32_t LeftJoin = 0x01000000;       // default join: all rows of the primary table
constexpr uint32_t RightJoin = 0x02000000;      // default join: all rows of the foreign table
}  // namespace relation_attr

struct Relationship {
    std::string name;
    std::string foreignTable;
    std::vector<std::string> foreignColumns;  // in key order
    std::string primaryTable;
    std::vector<std::string> primaryColumns;  // paired with foreignColumns
    uint32_t attributes = 0;

    bool enforced() const { return !(attributes & relation_attr::DontEnforce); }
    bool oneToOne() const { return attributes & relation_attr::Unique; }
    bool inherited() const { return attributes & relation_attr::Inherited; }
    bool cascadeUpdate() const { return attributes & relation_attr::UpdateCascade; }
    bool cascadeDelete() const { return attributes & relation_attr::DeleteCascade; }
    bool leftJoin() const { return attributes & relation_attr::LeftJoin; }
    bool rightJoin() const { return attributes & relation_attr::RightJoin; }
    // UPDATE_RULE / DELETE_RULE of the foreign-key rowset: "CASCADE" or "NO ACTION".
    const char* updateRule() const { return cascadeUpdate() ? "CASCADE" : "NO ACTION"; }
    const char* deleteRule() const { return cascadeDelete() ? "CASCADE" : "NO ACTION"; }
};

// Gathers the rows into relationships, in the order each first appears, columns in key order.
// Rows that disagree (a missing or repeated column position, a second pair of tables under one
// name) are an error.
Result<std::vector<Relationship>> groupRelationships(const std::vector<RelationshipRow>& rows);

// ALTER TABLE [fk] ADD CONSTRAINT [name] FOREIGN KEY ([a], [b]) REFERENCES [pk] ([x], [y])
// followed by ON UPDATE CASCADE / ON DELETE CASCADE when set; no terminating semicolon.
std::string foreignKeySql(const Relationship& relationship);

}  // namespace jet
