#include "jet/ado/catalog_create.h"

#include "jet/ado/connection_string.h"
#include "jet/schema/database_creation.h"

namespace jet::ado {

Status createCatalog(const std::string& connectionString) {
    auto settings = parseConnectionString(connectionString);
    if (!settings.isOk()) return settings.error();
    CreateOptions options;
    options.format = settings->provider == Provider::Jet351 ? JetVersion::Jet3 : JetVersion::Jet4;
    // Jet 3's Japanese keys are beyond the engine: an Access 97 file gets the General order.
    options.sortOrder = options.format == JetVersion::Jet3 ? sort_order::General : sort_order::Japanese;
    options.password = settings->password;
    return createDatabase(settings->dataSource, options);
}

}  // namespace jet::ado
