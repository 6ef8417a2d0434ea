// qrnl export FILE TABLE: the rows of one table on standard output, as CSV or in the form the
// options choose (record_format.h), or with --format xls as an Excel workbook.
// qrnl export FILE --all OUTDIR: every table into OUTDIR, one file each, named after the table.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>

#include "cli/command.h"
#include "cli/export_options.h"
#include "cli/export_xls.h"
#include "cli/fd_output.h"
#include "cli/messages.h"
#include "cli/open_database.h"

namespace {

using jet::csv::ExportOptions;

jet::Status writeTable(jet::Database& db, const std::string& table, const ExportOptions& options, int fd) {
    auto def = db.tableDef(table);
    if (!def.isOk()) return def.error();
    std::vector<std::string> names;
    for (const auto& c : def->columns) names.push_back(c.name);
    jet::csv::RecordFormatter format(options, def->name, names);
    jet::csv::FdOutput out(fd);
    format.start(out.buffer());
    jet::TableCursor cursor = db.openCursor(*def);
    while (cursor.next()) {
        format.record(out.buffer(), cursor.values());
        out.maybeFlush();
    }
    format.end(out.buffer());
    jet::Status written = out.flush();
    if (!cursor.status()) return cursor.status();
    return written;
}

const char* extensionOf(const std::string& format) {
    if (format == "insert" || format == "sql") return ".sql";
    if (format == "jsonl" || format == "ndjson") return ".jsonl";
    return nullptr;
}

// A table's name as a file name: Jet names hold no "." and no "/" would be sound, but a slash
// must never lead the file out of the folder.
std::string fileNameFor(const std::string& table, const std::string& format) {
    std::string name = table;
    for (char& c : name)
        if (c == '/' || c == '\0') c = '_';
    const char* ext = extensionOf(format);
    return name + (ext ? ext : "." + format);
}

int exportAll(const qrnl::CommandArgs& args, const ExportOptions& options) {
    const std::filesystem::path folder = args.option("all");
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) return qrnl::fail(folder.string() + ": " + ec.message());
    const std::string format = args.option("format", "csv");

    auto session = qrnl::openForReading(args, args.positional[0]);
    if (!session.isOk()) return qrnl::fail(session.error().description);
    jet::Database& db = *session->db;
    std::vector<std::string> tables;
    for (const jet::CatalogEntry* t : db.catalog().tables(false)) tables.push_back(t->name);
    int status = 0;
    if (format == "xls") {
        session = jet::Error{};  // each workbook export opens the file itself
        for (const auto& table : tables) {
            qrnl::CommandArgs one = args;
            one.positional = {args.positional[0], table};
            if (exportXls(one, (folder / fileNameFor(table, format)).string()) != 0) status = 1;
        }
        return status;
    }
    for (const auto& table : tables) {
        const std::string path = (folder / fileNameFor(table, format)).string();
        int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (fd < 0) {
            status = qrnl::fail(path + ": " + std::strerror(errno));
            continue;
        }
        jet::Status written = writeTable(db, table, options, fd);
        if (::close(fd) != 0 && written) written = jet::Error(jet::err::Io, path + ": " + std::strerror(errno));
        if (!written) status = qrnl::fail(table + ": " + written.error().description);
        else std::cout << path << "\n";
    }
    return status;
}

int runExport(const qrnl::CommandArgs& args) {
    const bool all = args.options.count("all") != 0;
    const std::string format = args.option("format", "csv");
    if (format == "xls" && !all) {
        if (args.positional.size() != 3) return qrnl::usageError(args);
        return exportXls(args, args.positional[2]);
    }
    if (args.positional.size() != (all ? 1u : 2u)) return qrnl::usageError(args);
    ExportOptions options;
    std::string reason;
    if (format != "xls" && !qrnl::readExportOptions(args, options, reason)) return qrnl::usageError(args, reason);
    if (all) return exportAll(args, options);

    auto session = qrnl::openForReading(args, args.positional[0]);
    if (!session.isOk()) return qrnl::fail(session.error().description);
    jet::Status written = writeTable(*session->db, args.positional[1], options, STDOUT_FILENO);
    return written ? 0 : qrnl::fail(written.error().description);
}

std::vector<std::string> valueOptions() {
    std::vector<std::string> v = qrnl::exportValueOptions();
    v.push_back("all");
    return v;
}

std::vector<std::string> switches() {
    std::vector<std::string> v = qrnl::exportSwitches();
    v.push_back("no-border");
    return v;
}

const qrnl::RegisterCommand kExport(qrnl::Command{
    "export",
    "export FILE TABLE [OPTIONS] | export FILE TABLE --format xls OUT.xls [--no-header] [--no-border]\n"
    "       qrnl export FILE --all OUTDIR [OPTIONS]",
    valueOptions(), runExport,
    {"表の行を CSV などで書き出す", "write a table's rows as CSV, TSV, JSON, SQL or a workbook"},
    qrnl::exportOptionsHelp(), switches()});

}  // namespace
