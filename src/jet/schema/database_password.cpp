#include "jet/schema/database_password.h"

#include <span>

#include "jet/catalog/database.h"
#include "jet/storage/header.h"
#include "jet/write/statement.h"

namespace jet {

namespace {

Error wrongPassword() { return Error(err::BadPassword, "パスワードが正しくありません。"); }

}  // namespace

Status changeDatabasePassword(Database& db, const std::optional<std::string>& newPassword,
                              const std::optional<std::string>& oldPassword) {
    const std::string given = oldPassword.value_or("");
    // Opening ignores a password given for a file without one; changing it does not.
    if (db.format().hasPassword ? !db.header().checkPassword(given).isOk() : !given.empty()) return wrongPassword();
    Status s = runAtomically(db, [&]() -> Status {
        auto page0 = db.pager().beginChange(0);
        if (!page0.isOk()) return page0.error();
        return replacePassword(std::span<uint8_t>(*page0, db.pager().pageSize()), newPassword.value_or(""));
    });
    if (!s) return s;
    return db.reloadHeader();
}

}  // namespace jet
