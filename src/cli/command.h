#pragma once
// qrnl sub-commands register themselves here: one file per command, one RegisterCommand entry in
// it, and main() lists it, parses its options and answers its --help.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace qrnl {

struct Command;

struct CommandArgs {
    std::vector<std::string> positional;             // after the command name
    std::map<std::string, std::string> options;      // --name value
    std::vector<std::string> flags;                  // --flag without value
    std::vector<std::pair<std::string, std::string>> params;  // repeated --param NAME=VALUE
    const Command* command = nullptr;                // the command being run, for its usage
    bool hasFlag(const std::string& f) const;
    std::string option(const std::string& name, const std::string& fallback = "") const;
};

// A text the user reads, in both languages; messages.h picks one.
struct Text {
    const char* ja = "";
    const char* en = "";
};

struct Command {
    std::string name;
    std::string usage;        // e.g. "tables FILE [--system]"
    std::vector<std::string> valueOptions;  // options that take a value (besides --password, --param)
    std::function<int(const CommandArgs&)> run;  // returns the exit status
    Text summary;             // one line for `qrnl --help`
    Text details;             // what `qrnl COMMAND --help` adds below the usage: options, one a line
    // Options without a value the command knows; when given, any other option is a usage error.
    std::optional<std::vector<std::string>> switches;

    Command(std::string name, std::string usage, std::vector<std::string> valueOptions,
            std::function<int(const CommandArgs&)> run, Text summary = {}, Text details = {},
            std::optional<std::vector<std::string>> switches = std::nullopt)
        : name(std::move(name)), usage(std::move(usage)), valueOptions(std::move(valueOptions)), run(std::move(run)),
          summary(summary), details(details), switches(std::move(switches)) {}
};

std::map<std::string, Command>& commandRegistry();

struct RegisterCommand {
    explicit RegisterCommand(Command c);
};

// A usage error: the reason (when given) and the command's usage on standard error; returns 2.
int usageError(const CommandArgs& args, const std::string& reason = "");

}  // namespace qrnl
