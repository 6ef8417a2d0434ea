// qrnl: the command-line face of the engine, for scripts, tests and benchmarks.
#include <cstdio>
#include <iostream>

#include "cli/command.h"
#include "jet/storage/busy_wait.h"

namespace qrnl {

std::map<std::string, Command>& commandRegistry() {
    static std::map<std::string, Command> registry;
    return registry;
}

RegisterCommand::RegisterCommand(Command c) {
    std::string name = c.name;
    commandRegistry().emplace(std::move(name), std::move(c));
}

bool CommandArgs::hasFlag(const std::string& f) const {
    for (const auto& x : flags)
        if (x == f) return true;
    return false;
}

std::string CommandArgs::option(const std::string& name, const std::string& fallback) const {
    auto it = options.find(name);
    return it == options.end() ? fallback : it->second;
}

}  // namespace qrnl

static int usage() {
    std::cerr << "usage: qrnl COMMAND ARGS... [--password P]\ncommands:\n";
    for (const auto& [name, cmd] : qrnl::commandRegistry()) std::cerr << "  qrnl " << cmd.usage << "\n";
    return 2;
}

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    // Another program's write holds us up for a moment: say so rather than look hung.
    jet::setBusyPolicy({jet::busyPolicy().timeout, [](const std::string& message) { std::cerr << message << std::endl; }});
    if (argc < 2) return usage();
    auto& registry = qrnl::commandRegistry();
    auto it = registry.find(argv[1]);
    if (it == registry.end()) return usage();
    const qrnl::Command& cmd = it->second;

    qrnl::CommandArgs args;
    for (int i = 2; i < argc; ++i) {
        std::string a = argv[i];
        if (a.rfind("--", 0) != 0 || a == "--") {
            args.positional.push_back(a);
            continue;
        }
        std::string name = a.substr(2);
        bool takesValue = name == "password" || name == "param";
        for (const auto& o : cmd.valueOptions) takesValue = takesValue || o == name;
        if (!takesValue) {
            args.flags.push_back(name);
            continue;
        }
        if (i + 1 >= argc) {
            std::cerr << "qrnl: --" << name << " needs a value\n";
            return 2;
        }
        std::string value = argv[++i];
        if (name == "param") {
            auto eq = value.find('=');
            if (eq == std::string::npos) {
                std::cerr << "qrnl: --param takes NAME=VALUE\n";
                return 2;
            }
            args.params.emplace_back(value.substr(0, eq), value.substr(eq + 1));
        } else {
            args.options[name] = value;
        }
    }
    return cmd.run(args);
}
