// qrnl export FILE TABLE: the rows of one table as CSV on standard output.
#include <unistd.h>

#include <iostream>

#include "cli/command.h"
#include "cli/csv_writer.h"
#include "jet/catalog/database.h"

namespace {

int fail(const jet::Error& e) {
    std::cerr << "qrnl: " << e.description << "\n";
    return 1;
}

int runExport(const qrnl::CommandArgs& args) {
    if (args.positional.size() != 2) {
        std::cerr << "usage: qrnl export FILE TABLE [--password P]\n";
        return 2;
    }
    auto db = jet::Database::open(args.positional[0], args.option("password"));
    if (!db) return fail(db.error());
    auto def = (*db)->tableDef(args.positional[1]);
    if (!def) return fail(def.error());

    jet::csv::CsvWriter out(STDOUT_FILENO);
    std::vector<std::string> names;
    for (const auto& c : def->columns) names.push_back(c.name);
    out.writeHeader(names);
    jet::TableCursor cursor = (*db)->openCursor(*def);
    while (cursor.next()) out.writeRecord(cursor.values());
    jet::Status written = out.flush();
    if (!cursor.status()) return fail(cursor.status().error());
    if (!written) return fail(written.error());
    return 0;
}

const qrnl::RegisterCommand kExport(qrnl::Command{"export", "export FILE TABLE", {}, runExport});

}  // namespace
