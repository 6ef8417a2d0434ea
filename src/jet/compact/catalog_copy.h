#pragma once
// The parts of a database beside its tables, copied into a fresh file: stored queries (their
// MSysQueries rows), relationships (MSysRelationships rows and catalog entries; the foreign-key
// indexes come with the tables) and the database's own properties. Each raises a jet::Error.
#include <string>

namespace jet {

class Database;

// Refuses, before anything is written, a source holding what the copy would leave behind: linked
// tables and Access's forms, reports, macros, modules and pages.
void refuseUncopiedObjects(const Database& source);

void copyStoredQueries(Database& source, Database& target);
void copyRelationships(Database& source, Database& target);
void copyDatabaseProperties(Database& source, Database& target);

}  // namespace jet
