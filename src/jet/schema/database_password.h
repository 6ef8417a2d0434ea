#pragma once
// ALTER DATABASE PASSWORD: sets, changes or removes the database password of an open file, one
// atomic change of its definition page.
#include <optional>
#include <string>

#include "jet/common/error.h"

namespace jet {

class Database;

// `newPassword` nothing or empty removes the password. `oldPassword` must be the present one
// (nothing or empty when there is none), else the change is refused as a wrong password. Refused
// too while another program (Access) has the file open: the change needs the file to itself.
Status changeDatabasePassword(Database& db, const std::optional<std::string>& newPassword,
                              const std::optional<std::string>& oldPassword);

}  // namespace jet
