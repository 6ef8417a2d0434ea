#pragma once
// ADOX's Catalog.Create: a new, empty database file of the format of the connection string's
// provider (Microsoft.Jet.OLEDB.3.51: Access 97; 4.0: Access 2000-2003), with the Japanese sort
// order a Japanese system gives a new file (General for Access 97, whose Japanese keys the engine
// cannot make), and the connection string's database password if it names one. A file already at
// the path is never replaced.
#include <string>

#include "jet/common/error.h"

namespace jet::ado {

Status createCatalog(const std::string& connectionString);

}  // namespace jet::ado
