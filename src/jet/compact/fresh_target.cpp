#include "jet/compact/fresh_target.h"

#include "jet/catalog/database.h"
#include "jet/schema/database_creation.h"

namespace jet {

Status makeFreshTarget(Database& source, const std::string& path, JetVersion version, const std::string& password) {
    // The copy sorts text as the original did; a sort order a new file cannot have is refused there.
    return createDatabase(path, {.format = version, .sortOrder = source.format().sortOrder, .password = password});
}

}  // namespace jet
