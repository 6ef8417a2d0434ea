// qrnl tables FILE [--system]: the local tables of a database, one per line, in catalog order.
#include <iostream>

#include "cli/command.h"
#include "jet/catalog/database.h"

namespace {

int runTables(const qrnl::CommandArgs& args) {
    if (args.positional.size() != 1) {
        std::cerr << "usage: qrnl tables FILE [--system] [--password P]\n";
        return 2;
    }
    auto db = jet::Database::open(args.positional[0], args.option("password"));
    if (!db.isOk()) {
        std::cerr << "qrnl: " << db.error().description << "\n";
        return 1;
    }
    // Held for the whole command: another program's commit waits, so one state is read throughout.
    auto reading = (*db)->holdForReading();
    if (!reading.isOk()) {
        std::cerr << "qrnl: " << reading.error().description << "\n";
        return 1;
    }
    for (const jet::CatalogEntry* t : (*db)->catalog().tables(args.hasFlag("system"))) std::cout << t->name << "\n";
    std::cout.flush();
    return std::cout ? 0 : 1;
}

const qrnl::RegisterCommand kTables(qrnl::Command{"tables", "tables FILE [--system]", {}, runTables});

}  // namespace
