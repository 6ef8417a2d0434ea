#pragma once
// The parts of a database beside its tables, copied into a fresh file: stored queries (their
// MSysQueries rows), relationships (MSysRelationships rows and catalog entries; the foreign-key
// indexes come with the tables) and the database's own properties. Each raises a jet::Error.
#include <cstdint>
#include <string>

#include "jet/catalog/catalog.h"
#include "jet/storage/format.h"

namespace jet {

class Database;

// Refuses, before anything is written, a conversion of a source holding Access's forms, reports,
// macros, modules or pages: Access keeps them in the layout of its own version, which the other
// format's Access cannot read.
void refuseUnconvertibleObjects(const Database& source, JetVersion to);

// Whether `id` lies where tables' ids do (the page of their definition).
bool isTableRangeId(int32_t id);
// `id` when the copy can give an object of the original the id it had there, else 0 (the next
// free one).
int32_t keptObjectId(const Database& target, int32_t id);
// The object's property blob for the target: as stored when the formats agree, else converted.
Bytes objectPropertiesFor(Database& source, Database& target, const CatalogEntry& entry);

void copyStoredQueries(Database& source, Database& target);
void copyRelationships(Database& source, Database& target);
void copyDatabaseProperties(Database& source, Database& target);

}  // namespace jet
