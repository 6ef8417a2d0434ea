/*
 * Copies stored queries, relationships and database properties from the original into the fresh
 * file, each inside a named step and a definition statement, and provides helpers that the other
 * copy steps share. keptObjectId lets an object keep its original id unless that id falls in the
 * table range or is already used in the copy. objectPropertiesFor passes property blobs through
 * when the versions match and decodes and re-encodes them otherwise. refuseUnconvertibleObjects
 * has to run before any copy step, so that a conversion fails before anything is written.
 */
#include "jet/compact/catalog_copy.h"

#include <map>
#include <vector>

#include "jet/catalog/database.h"
#include "jet/catalog/lvprop_source.h"
#include "jet/catalog/relationship_source.h"
#include "jet/catalog/stored_query_source.h"
#include "jet/common/name_compare.h"
#include "jet/compact/copy_step.h"
#include "jet/schema/catalog_writer.h"
#include "jet/schema/definition_statement.h"
#include "jet/schema/query_rows_store.h"
#include "jet/schema/relationship_definition.h"

namespace jet {

namespace {

// Access's own documents, kept by Access rather than Jet.
constexpr int16_t kForm = -32768, kMacro = -32766, kReport = -32764, kModule = -32761, kPage = -32756;
// The catalog type of a database document, and the container that copyDatabaseProperties files it
// under when it has to add one.
constexpr int16_t kDatabaseDocument = -32757;
constexpr const char* kDatabasesContainer = "Databases";
// A table's id is its definition's page, kept in the low 24 bits.
constexpr uint32_t kLastTableId = 0x00FFFFFF;

// Returns the display name of an Access-only object type, or nullptr for any other type;
// refuseUnconvertibleObjects treats nullptr as a pass.
const char* accessObjectKind(int16_t type) {
    switch (type) {
        case kForm: return "フォーム";
        case kMacro: return "マクロ";
        case kReport: return "レポート";
        case kModule: return "モジュール";
        case kPage: return "データ アクセス ページ";
        default: return nullptr;
    }
}

}  // namespace

// Only a change of version can refuse, and the first Access-only object found raises, so no later
// object is checked.
void refuseUnconvertibleObjects(const Database& source, JetVersion to) {
    if (source.format().version == to) return;
    const char* format = to == JetVersion::Jet3 ? "Access 97" : "Access 2000";
    for (const auto& e : source.catalog().entries())
        if (const char* kind = accessObjectKind(e.type))
            raise(err::NotSupported, std::string("Access の") + kind + " '" + e.name + "' は " + format +
                                         " 形式に変換できません。Access で変換してください。");
}

// Negative ids and ids above the low 24 bits are outside the table range; for example 0x00FFFFFF
// is inside it and 0x01000000 is not.
bool isTableRangeId(int32_t id) { return id >= 0 && uint32_t(id) <= kLastTableId; }

// Returns 0, so that the writer picks a new id, whenever the original id could clash with a
// table's page-based id or is already taken in the copy.
int32_t keptObjectId(const Database& target, int32_t id) {
    return isTableRangeId(id) || target.catalog().findById(id) ? 0 : id;
}

Bytes objectPropertiesFor(Database& source, Database& target, const CatalogEntry& entry) {
    // An empty blob is returned as it is, without decoding, even across versions.
    if (entry.lvProp.empty() || source.format().version == target.format().version) return entry.lvProp;
    auto map = readObjectProperties(entry, source.codec());
    if (!map.isOk()) raise(map.error());
    // The Access version a converted file was made by is no longer true of it; readers take the
    // format from it, and Access writes its own on the next open.
    if (entry.type == object_type::Database)
        for (auto& block : map->blocks)
            if (block.isObject)
                std::erase_if(block.properties, [](const Property& p) { return sameName(p.name, "AccessVersion"); });
    // Re-encodes the edited blocks for the target's version and codec; an encoding failure raises
    // rather than falling back to the original bytes.
    auto blob = encodeObjectProperties(*map, target.format().version, target.codec());
    if (!blob.isOk()) raise(blob.error());
    return *blob;
}

void copyStoredQueries(Database& source, Database& target) {
    auto table = readSystemTableRows(source.context(), source.catalog(), "MSysQueries");
    if (!table.isOk()) raise(table.error());
    // Groups the MSysQueries rows under the original id of the query that owns them, so a query's
    // rows are still found after its catalog entry gets a different id.
    std::map<int32_t, std::vector<QueryRow>> byObject;
    for (auto& row : queryRowsOf(*table)) byObject[row.objectId].push_back(std::move(row));
    for (const auto& e : source.catalog().entries()) {
        if (!e.isQuery()) continue;
        // One step per query, so a failure reports the query that caused it.
        runStep("クエリ '" + e.name + "' のコピー", [&] {
            return runDefinition(target, [&]() -> Status {
                return guarded([&] {
                    auto id = CatalogWriter(target).add({.name = e.name, .type = object_type::Query,
                                                         .id = keptObjectId(target, e.id), .flags = e.flags,
                                                         .lvProp = objectPropertiesFor(source, target, e),
                                                         .dateCreate = e.dateCreate, .dateUpdate = e.dateUpdate});
                    raiseIfFailed(id.status());
                    // The rows are written under the id the writer returned; for a query with no
                    // rows, operator[] yields an empty list.
                    raiseIfFailed(writeQueryRows(target, *id, byObject[e.id]));
                    return true;
                }).status();
            });
        });
    }
}

void copyRelationships(Database& source, Database& target) {
    auto rows = readSystemTableRows(source.context(), source.catalog(), "MSysRelationships");
    if (!rows.isOk()) raise(rows.error());
    // Every table a relationship can name (local, Access's own, linked) is in the copy.
    std::vector<RelationshipRow> copied = relationshipRowsOf(*rows);
    // Checks whether a relationship name has any row in MSysRelationships, with one linear pass
    // over the copied rows per call.
    auto named = [&](const std::string& name) {
        for (const auto& r : copied)
            if (sameName(r.name, name)) return true;
        return false;
    };
    runStep("リレーションシップのコピー", [&] {
        return runDefinition(target, [&]() -> Status {
            return guarded([&] {
                writeRelationshipRows(target, copied);
                for (const auto& e : source.catalog().entries()) {
                    // Catalog entries for relationships whose name has no row in MSysRelationships
                    // are dropped, so the copy lists no relationship it lacks.
                    if (e.type != object_type::Relationship || !named(e.name)) continue;
                    raiseIfFailed(CatalogWriter(target)
                                      .add({.name = e.name, .type = object_type::Relationship,
                                            .container = "Relationships", .id = keptObjectId(target, e.id),
                                            .flags = e.flags,
                                            .lvProp = objectPropertiesFor(source, target, e), .dateCreate = e.dateCreate,
                                            .dateUpdate = e.dateUpdate})
                                      .status());
                }
                return true;
            }).status();
        });
    });
}

void copyDatabaseProperties(Database& source, Database& target) {
    runStep("データベースのプロパティのコピー", [&] {
        return runDefinition(target, [&]() -> Status {
            return guarded([&] {
                for (const auto& e : source.catalog().entries()) {
                    // Handles both the database object and database documents and skips every
                    // other type.
                    if (e.type != object_type::Database && e.type != kDatabaseDocument) continue;
                    Bytes blob = objectPropertiesFor(source, target, e);
                    CatalogWriter writer(target);
                    // An object the copy already has only receives the original's properties. A
                    // missing database document is added under the Databases container, and a
                    // missing database object is skipped.
                    if (auto id = writer.find(e.name, e.type)) {
                        raiseIfFailed(writer.setProperties(*id, blob));
                    } else if (e.type == kDatabaseDocument) {
                        raiseIfFailed(writer.add({.name = e.name, .type = e.type, .container = kDatabasesContainer,
                                                  .id = keptObjectId(target, e.id), .flags = e.flags,
                                                  .lvProp = blob})
                                          .status());
                    }
                }
                return true;
            }).status();
        });
    });
}

}  // namespace jet
