// qrnl compact FILE [--format jet3|jet4] [--password P]: compacts the database where it lies — a
// complete copy into a fresh file, the original kept beside it with the extension's last three
// letters changed to BAK (db.mdb -> db.BAK). --format converts to Access 97 (jet3) or Access 2000
// (jet4) on the way. Prints the sizes before and after; exit status 1 when it was refused.
#include <iostream>

#include "cli/command.h"
#include "cli/engine_message_english.h"
#include "jet/compact/compaction_in_place.h"

namespace {

int runCompact(const qrnl::CommandArgs& args) {
    const std::string format = args.option("format");
    if (args.positional.size() != 1 || (!format.empty() && format != "jet3" && format != "jet4")) {
        std::cerr << "usage: qrnl compact FILE [--format jet3|jet4] [--password P]\n";
        return 2;
    }
    const std::string& path = args.positional[0];
    jet::CompactionOptions options;
    options.password = args.option("password");
    if (!format.empty()) options.format = format == "jet3" ? jet::JetVersion::Jet3 : jet::JetVersion::Jet4;
    auto figures = jet::compactInPlace(path, options);
    if (!figures.isOk()) {
        std::cerr << "qrnl: " << qrnl::engineMessage(figures.error()) << "\n";
        return 1;
    }
    std::cout << path << ": " << figures->tables << " tables, " << figures->rows << " rows, " << figures->sourceBytes
              << " -> " << figures->targetBytes << " bytes; the original is " << jet::compactionFilesFor(path).backup
              << "\n";
    return 0;
}

const qrnl::RegisterCommand kCompact(qrnl::Command{"compact", "compact FILE [--format jet3|jet4]", {"format"}, runCompact});

}  // namespace
