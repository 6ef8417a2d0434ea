// qrnl tables FILE [--system]: the local tables of a database, one per line, in catalog order.
#include <iostream>

#include "cli/command.h"
#include "cli/messages.h"
#include "cli/open_database.h"

namespace {

int runTables(const qrnl::CommandArgs& args) {
    if (args.positional.size() != 1) return qrnl::usageError(args);
    auto session = qrnl::openForReading(args, args.positional[0]);
    if (!session.isOk()) return qrnl::fail(session.error().description);
    for (const jet::CatalogEntry* t : session->db->catalog().tables(args.hasFlag("system"))) std::cout << t->name << "\n";
    std::cout.flush();
    return std::cout ? 0 : 1;
}

const qrnl::RegisterCommand kTables(qrnl::Command{"tables", "tables FILE [--system]", {}, runTables,
    {"表の名前を一行に一つ書く", "list the tables, one a line"},
    {"  --system          システム表 (MSys…) も含める\n", "  --system          include the system tables (MSys…)\n"},
    std::vector<std::string>{"system"}});

}  // namespace
