#include "jet/schema/definition_statement.h"

#include "jet/catalog/database.h"
#include "jet/schema/index_references.h"
#include "jet/tabledef/tdef_writer.h"
#include "jet/write/statement.h"

namespace jet {

Status runDefinition(Database& db, const std::function<Status()>& work) {
    Status result = runAtomically(db, work);
    // After a rollback runAtomically has re-read the catalog already; after a commit nobody has.
    if (result) result = db.reloadCatalog();
    return result;
}

TableDef userTableToChange(Database& db, const std::string& name) {
    const CatalogEntry* e = db.catalog().find(name, object_type::Table);
    if (!e) raise(err::NoSuchTable, "テーブル '" + name + "' が見つかりません。");
    if (e->isSystem()) raise(err::NotSupported, "システム テーブル '" + e->name + "' は変更できません。");
    auto def = db.tableDef(e->name);
    if (!def.isOk()) raise(def.error());
    return *def;
}

void writeDefinition(Database& db, TableDef& t) {
    followRenumberedIndexes(db, t);
    writeTableDef(
        t, db.pager(), db.format(), db.codec(),
        [&db] {
            auto page = db.allocator().allocate();
            raiseIfFailed(page.status());
            return *page;
        },
        [&db](uint32_t page) { raiseIfFailed(db.allocator().release(page)); });
}

}  // namespace jet
