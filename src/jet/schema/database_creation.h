#pragma once
// A new, empty database file of either format, as ADOX's Catalog.Create makes one: the definition
// page, the global usage map, the four system tables with their indexes, and the catalog rows and
// permissions of the containers, the database object and the system tables.
//
//   jet::CreateOptions options{.format = jet::JetVersion::Jet4, .sortOrder = jet::sort_order::Japanese};
//   if (jet::Status s = jet::createDatabase("/data/new.mdb", options); !s) report(s.error());
//
// The file is built under a temporary name in the target's folder, flushed, and only then given
// its name, without ever replacing a file: a failure at any step leaves nothing behind.
#include <cstdint>
#include <string>

#include "jet/common/error.h"
#include "jet/storage/format.h"

namespace jet {

namespace sort_order {
constexpr uint16_t General = 1033;
constexpr uint16_t Japanese = 1041;
}  // namespace sort_order

struct CreateOptions {
    JetVersion format = JetVersion::Jet4;
    uint16_t sortOrder = sort_order::General;  // General or Japanese
    std::string password;                      // empty: none
};

// Refuses a path where anything exists already (err::DatabaseExists), a sort order other than
// General and Japanese (and Japanese for Jet 3, whose keys we cannot make), and a password the
// format cannot keep.
Status createDatabase(const std::string& path, const CreateOptions& options);

}  // namespace jet
