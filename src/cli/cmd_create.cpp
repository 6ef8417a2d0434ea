// qrnl create FILE --format jet3|jet4 [--sort-order general|japanese] [--password P]: a new, empty
// database file. An existing file is never replaced.
#include <iostream>
#include <string>

#include "cli/command.h"
#include "cli/engine_message_english.h"
#include "jet/schema/database_creation.h"

namespace {

constexpr const char* kUsage =
    "usage: qrnl create FILE --format jet3|jet4 [--sort-order general|japanese] [--password P]\n";

int runCreate(const qrnl::CommandArgs& args) {
    if (args.positional.size() != 1 || !args.options.count("format")) {
        std::cerr << kUsage;
        return 2;
    }
    jet::CreateOptions options;
    const std::string format = args.option("format");
    if (format == "jet3") {
        options.format = jet::JetVersion::Jet3;
    } else if (format == "jet4") {
        options.format = jet::JetVersion::Jet4;
    } else {
        std::cerr << "qrnl: --format は jet3 か jet4 です\n" << kUsage;
        return 2;
    }
    const std::string sortOrder = args.option("sort-order", "general");
    if (sortOrder == "general") {
        options.sortOrder = jet::sort_order::General;
    } else if (sortOrder == "japanese") {
        options.sortOrder = jet::sort_order::Japanese;
    } else {
        std::cerr << "qrnl: --sort-order は general か japanese です\n" << kUsage;
        return 2;
    }
    options.password = args.option("password");
    if (jet::Status s = jet::createDatabase(args.positional[0], options); !s) {
        std::cerr << "qrnl: " << qrnl::engineMessage(s.error()) << "\n";
        return 1;
    }
    return 0;
}

const qrnl::RegisterCommand kCreate(qrnl::Command{
    "create", "create FILE --format jet3|jet4 [--sort-order general|japanese] [--password P]",
    {"format", "sort-order"}, runCreate});

}  // namespace
