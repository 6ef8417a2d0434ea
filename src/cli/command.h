#pragma once
// qrnl sub-commands register themselves here, one file per command.
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace qrnl {

struct CommandArgs {
    std::vector<std::string> positional;             // after the command name
    std::map<std::string, std::string> options;      // --name value
    std::vector<std::string> flags;                  // --flag without value
    std::vector<std::pair<std::string, std::string>> params;  // repeated --param NAME=VALUE
    bool hasFlag(const std::string& f) const;
    std::string option(const std::string& name, const std::string& fallback = "") const;
};

struct Command {
    std::string name;
    std::string usage;        // e.g. "tables FILE [--system]"
    std::vector<std::string> valueOptions;  // options that take a value (besides --password, --param)
    std::function<int(const CommandArgs&)> run;  // returns the exit status
};

std::map<std::string, Command>& commandRegistry();

struct RegisterCommand {
    explicit RegisterCommand(Command c);
};

}  // namespace qrnl
