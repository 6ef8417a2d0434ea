// qrnl export FILE TABLE: the rows of one table as CSV on standard output, or with --format xls
// as an Excel workbook.
#include <unistd.h>

#include <iostream>

#include "cli/command.h"
#include "cli/csv_writer.h"
#include "cli/export_xls.h"
#include "jet/catalog/database.h"

namespace {

int fail(const jet::Error& e) {
    std::cerr << "qrnl: " << e.description << "\n";
    return 1;
}

constexpr const char* kUsage =
    "usage: qrnl export FILE TABLE [--password P]\n"
    "       qrnl export FILE TABLE --format xls OUT.xls [--no-header] [--no-border] [--password P]\n";

int runExport(const qrnl::CommandArgs& args) {
    const std::string format = args.option("format", "csv");
    if (format == "xls" && args.positional.size() == 3) return exportXls(args, args.positional[2]);
    if (format != "csv" || args.positional.size() != 2) {
        std::cerr << kUsage;
        return 2;
    }
    auto db = jet::Database::open(args.positional[0], args.option("password"));
    if (!db.isOk()) return fail(db.error());
    // Held for the whole command: another program's commit waits, so one state is read throughout.
    auto reading = (*db)->holdForReading();
    if (!reading.isOk()) return fail(reading.error());
    auto def = (*db)->tableDef(args.positional[1]);
    if (!def.isOk()) return fail(def.error());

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

const qrnl::RegisterCommand kExport(qrnl::Command{
    "export", "export FILE TABLE [--format csv | --format xls OUT.xls [--no-header] [--no-border]]", {"format"},
    runExport});

}  // namespace
