#include "jet/schema/definition_statement.h"

#include "jet/catalog/database.h"
#include "jet/write/statement.h"

namespace jet {

Status runDefinition(Database& db, const std::function<Status()>& work) {
    Status result = runAtomically(db, work);
    // After a rollback runAtomically has re-read the catalog already; after a commit nobody has.
    if (result) result = db.reloadCatalog();
    return result;
}

}  // namespace jet
