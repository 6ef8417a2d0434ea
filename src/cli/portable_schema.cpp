#include "cli/portable_schema.h"

#include <set>

#include "cli/schema_facts.h"
#include "cli/view_translation.h"
#include "jet/catalog/lvprop_source.h"
#include "jet/catalog/relationship_source.h"
#include "jet/catalog/stored_query_source.h"
#include "jet/common/name_compare.h"

namespace qrnl {

namespace {

std::string lowered(std::string s) {
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

DatabaseDesign readDesign(jet::Database& db, bool withSystem, int& failures) {
    DatabaseDesign design;
    std::set<std::string> tableNames;
    for (const jet::CatalogEntry* entry : db.catalog().tables(withSystem)) {
        auto def = db.tableDef(entry->name);
        if (!def.isOk()) {
            design.notes.push_back("table " + entry->name + ": " + def.error().description);
            ++failures;
            continue;
        }
        auto properties = jet::readObjectProperties(*entry, db.codec());
        if (!properties.isOk()) {
            design.notes.push_back("properties of " + entry->name + ": " + properties.error().description);
            ++failures;
        }
        design.tables.push_back({*def, properties.isOk() ? *properties : jet::PropertyMap{}});
        tableNames.insert(lowered(entry->name));
    }
    for (const auto& entry : db.catalog().entries())
        if (entry.isLinkedTable()) design.notes.push_back("linked table " + entry.name + " left out");

    auto rels = jet::readRelationships(db.context(), db.catalog());
    if (!rels.isOk()) {
        design.notes.push_back("relationships: " + rels.error().description);
        ++failures;
    } else {
        for (auto& r : *rels) {
            if (!tableNames.count(lowered(r.foreignTable)) || !tableNames.count(lowered(r.primaryTable))) continue;
            if (!r.enforced()) design.notes.push_back("relationship " + r.name + " has no referential integrity: left out");
            else design.relationships.push_back(std::move(r));
        }
    }

    auto queries = jet::readStoredQueries(db.context(), db.catalog());
    if (!queries.isOk()) {
        design.notes.push_back("stored queries: " + queries.error().description);
        ++failures;
        return design;
    }
    for (const auto& q : *queries) {
        if (q.system && !withSystem) continue;
        if (!q.query.isOk()) {
            design.notes.push_back("query " + q.name + ": " + q.query.error().description);
            ++failures;
        } else if (q.query->isView()) {
            design.views.push_back({q.name, withUnixLines(q.query->sql)});
        } else {
            design.otherQueries.push_back(q.name);
            design.notes.push_back(std::string(jet::queryTypeName(q.query->type)) + " query " + q.name +
                                   " is no view: left out");
        }
    }
    return design;
}

namespace {

// Views after the views they read; a cycle keeps the stored order.
std::vector<const DatabaseDesign::View*> viewsInOrder(const std::vector<DatabaseDesign::View>& views) {
    std::vector<const DatabaseDesign::View*> pending, ordered;
    for (const auto& v : views) pending.push_back(&v);
    while (!pending.empty()) {
        bool progressed = false;
        for (size_t i = 0; i < pending.size(); ++i) {
            std::set<std::string> used = namesUsed(pending[i]->sql);
            bool waits = false;
            for (size_t j = 0; j < pending.size() && !waits; ++j)
                waits = j != i && used.count(lowered(pending[j]->name));
            if (waits) continue;
            ordered.push_back(pending[i]);
            pending.erase(pending.begin() + long(i));
            progressed = true;
            break;
        }
        if (!progressed) {
            ordered.insert(ordered.end(), pending.begin(), pending.end());
            break;
        }
    }
    return ordered;
}

}  // namespace

SchemaStatements planSchema(const DatabaseDesign& design, const SchemaDialect& dialect, const SchemaChoices& choices) {
    SchemaStatements s;
    s.notes = design.notes;
    s.prologue = dialect.prologue(choices.drop);
    const bool inlineKeys = dialect.dialect() == Dialect::Sqlite;
    if (choices.drop) {
        if (choices.views)
            for (auto it = design.views.rbegin(); it != design.views.rend(); ++it)
                s.prologue.push_back(dialect.dropView(it->name));
        for (auto it = design.tables.rbegin(); it != design.tables.rend(); ++it)
            s.prologue.push_back(dialect.dropTable(it->def.name));
    }
    for (const auto& t : design.tables) {
        std::vector<const jet::Relationship*> keys;
        if (inlineKeys && choices.relations)
            for (const auto& r : design.relationships)
                if (jet::sameName(r.foreignTable, t.def.name)) keys.push_back(&r);
        s.tables.push_back(dialect.createTable(t, keys, s.notes));
        for (auto& ix : dialect.createIndexes(t.def)) s.indexes.push_back(std::move(ix));
    }
    if (!inlineKeys && choices.relations)
        for (const auto& r : design.relationships) s.foreignKeys.push_back(dialect.addForeignKey(r));
    if (choices.views) {
        std::set<std::string> leftOut;  // lower-cased names of queries the target will not have
        for (const auto& q : design.otherQueries) leftOut.insert(lowered(q));
        for (const DatabaseDesign::View* v : viewsInOrder(design.views)) {
            auto body = translateView(v->sql, dialect.dialect());
            std::string missing;
            for (const auto& used : namesUsed(v->sql))
                if (leftOut.count(used)) missing = used;
            if (!body.isOk() || !missing.empty()) {
                leftOut.insert(lowered(v->name));
                s.notes.push_back("view " + v->name + " left out: " +
                                  (body.isOk() ? "it reads " + missing + ", which is left out"
                                               : body.error().description + " does not translate"));
                continue;
            }
            s.views.push_back({v->name, "CREATE VIEW " + dialect.name(v->name) + " AS\n" + *body});
        }
    }
    s.epilogue = dialect.epilogue(choices.drop);
    return s;
}

}  // namespace qrnl
