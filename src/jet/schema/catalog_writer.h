#pragma once
// The rows that make an object known to Jet: its MSysObjects row and, where the file keeps
// permissions, its MSysACEs entries. A new object takes the owner and permissions Access gave
// the objects of its kind in the same file, so a database secured with a workgroup keeps
// treating it like the rest. Use it inside runDefinition(): a refusal halfway is rolled back.
//
//   CatalogWriter catalog(db);
//   auto id = catalog.add({.name = "Orders2", .type = object_type::Table, .id = int32_t(tdefPage)});
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "jet/catalog/catalog.h"
#include "jet/common/error.h"
#include "jet/common/value.h"

namespace jet {

class Database;
class TextCodec;

struct NewCatalogObject {
    std::string name;
    int16_t type = object_type::Table;  // object_type::Table, Query or Relationship
    std::string container{"Tables"};    // "Relationships" for relationships
    int32_t id = 0;                     // tables: their TDEF page; 0: the next id of the non-table range
    uint32_t flags = 0;                 // queries: the query kind Access keeps in Flags
    Bytes lvProp{};                     // the object's property blob; empty for none
    std::optional<double> dateCreate{};  // now when not given (a copy keeps its original's)
    std::optional<double> dateUpdate{};
};

class CatalogWriter {
public:
    explicit CatalogWriter(Database& db) : db_(db) {}

    // Adds the object under its container and returns its id. Refuses a name that a
    // table or query already has, and names Jet does not accept.
    Result<int32_t> add(const NewCatalogObject& object);
    // Removes the object's MSysObjects row and its MSysACEs entries.
    Status remove(int32_t id);
    // The id of the object of `type` named `name`, if there is one.
    std::optional<int32_t> find(const std::string& name, int16_t type) const;
    // Replaces the object's property blob and marks it changed now.
    Status setProperties(int32_t id, const Bytes& lvProp);
    // Gives the object a new name (refused like add() when the name is taken) and marks it changed now.
    Status rename(int32_t id, const std::string& newName);

private:
    Database& db_;
};

// Whether Jet accepts `name` for a table, query, column or index: 1 to 64 characters, none of
// . ! ` [ ] and no control characters, not starting with a space. The error names the object.
Status checkObjectName(const std::string& name);
// The same, and every character must be one the file's text encoding can store.
Status checkObjectName(const std::string& name, const TextCodec& codec);

}  // namespace jet
