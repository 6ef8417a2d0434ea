#pragma once
// The backend of every real connection: an open jet::Database, its catalog and its SQL.
#include <memory>
#include <string>

#include "jet/ado/backend.h"

namespace jet::ado {

Result<std::unique_ptr<Backend>> openDatabaseBackend(const std::string& path, const std::string& password);

}  // namespace jet::ado
