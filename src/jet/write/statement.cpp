#include "jet/write/statement.h"

#include <exception>
#include <unordered_set>

#include "jet/storage/write_transaction.h"
#include "jet/catalog/database.h"

namespace jet {

namespace {

// Databases with a statement running on this thread: work that starts another statement on the
// same database joins the running one instead of opening a second transaction.
thread_local std::unordered_set<const Database*> tRunning;

Status runGuarded(const std::function<Status()>& work) {
    try {
        return work();
    } catch (const JetException& e) {
        return e.error;
    } catch (const std::bad_alloc&) {
        return Error(err::Generic, "メモリが不足しています。");
    } catch (const std::exception& e) {
        return Error(err::Generic, std::string("内部エラー: ") + e.what());
    }
}

}  // namespace

Status runAtomically(Database& db, const std::function<Status()>& work) {
    // Rules, keys and the statement's own conditions compare text as the database sorts it.
    sql::CollationScope collation(&db.collation());
    if (tRunning.count(&db)) return runGuarded(work);
    if (db.pager().mode() != OpenMode::ReadWrite)
        return Error(err::NotSupported, "データベースは読み取り専用で開かれています。");
    auto tx = WriteTransaction::begin(db.pager(), db.path());
    if (!tx.isOk()) return tx.error();
    if ((*tx)->foundFileChanged()) {
        if (Status s = db.reloadCatalog(); !s) return s;
    }

    tRunning.insert(&db);
    Status result = runGuarded(work);
    tRunning.erase(&db);

    if (result) result = (*tx)->commit();
    if (result) return result;
    (*tx)->rollback();
    // What was read during the statement may describe pages that were just put back. (After a
    // commit the catalog in memory stays: code that changes MSysObjects reloads it itself.)
    (void)db.reloadCatalog();
    return result;
}

}  // namespace jet
