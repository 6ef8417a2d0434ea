#pragma once
// What the editors of one statement share: the database, its enforced relationships, the editors
// of related tables that cascades reach, and the referenced keys already found.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "jet/write/foreign_keys.h"

namespace jet {

class Database;
class TableEditor;

struct EditSession {
    explicit EditSession(Database& database) : db(database) {}

    Database& db;
    TableEditor* first = nullptr;  // the editor the caller opened

    // The editor of another table in the same statement (the first editor for its own table).
    Result<TableEditor*> editorFor(std::string_view table);
    Result<const ForeignKeys*> foreignKeys();

    // Referenced keys found to exist, so a statement adding many rows looks each key up once.
    bool knownKey(const Relationship& r, const std::vector<Value>& key) const;
    void rememberKey(const Relationship& r, const std::vector<Value>& key);
    void forgetKeys() { knownKeys_.clear(); }

private:
    std::optional<ForeignKeys> foreignKeys_;
    std::map<std::string, std::unique_ptr<TableEditor>> editors_;  // by upper-case name
    std::unordered_set<std::string> knownKeys_;
};

}  // namespace jet
