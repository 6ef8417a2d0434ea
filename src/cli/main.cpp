// qrnl: the command-line face of the engine, for scripts, tests and benchmarks.
// Conventions: --help (or COMMAND --help) prints to standard output and exits 0; a usage error
// exits 2 with the usage on standard error; every other failure is one "qrnl: …" line and exit 1.
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "cli/command.h"
#include "cli/messages.h"
#include "jet/storage/busy_wait.h"

#ifndef QRNL_VERSION
#define QRNL_VERSION "0"
#endif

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

int usageError(const CommandArgs& args, const std::string& reason) {
    if (!reason.empty()) std::cerr << "qrnl: " << reason << "\n";
    if (args.command) std::cerr << say("使い方", "usage") << ": qrnl " << args.command->usage << "\n";
    return 2;
}

}  // namespace qrnl

namespace {

constexpr const char* kCommonOptions[2] = {
    "共通のオプション:\n"
    "  --password P   データベースのパスワード(省略時は環境変数 QRNL_PASSWORD、なければ端末で尋ねます)\n"
    "  --help         この説明\n",
    "common options:\n"
    "  --password P   the database password (else QRNL_PASSWORD, else asked for on the terminal)\n"
    "  --help         this help\n"};

void printOverview(std::ostream& out) {
    out << qrnl::say("使い方", "usage") << ": qrnl COMMAND ARGS... [--password P]\n"
        << "       qrnl --help | --version | COMMAND --help\n\n"
        << qrnl::say("コマンド:\n", "commands:\n");
    for (const auto& [name, cmd] : qrnl::commandRegistry()) {
        std::string line = "  " + name;
        line.resize(std::max<size_t>(line.size() + 1, 12), ' ');
        out << line << qrnl::say(cmd.summary) << "\n";
    }
    out << "\n" << kCommonOptions[qrnl::speaksEnglish()];
}

void printCommandHelp(const qrnl::Command& cmd) {
    std::cout << qrnl::say("使い方", "usage") << ": qrnl " << cmd.usage << "\n";
    if (*qrnl::say(cmd.summary)) std::cout << qrnl::say(cmd.summary) << "\n";
    if (*qrnl::say(cmd.details)) std::cout << "\n" << qrnl::say(cmd.details);
    std::cout << "\n" << kCommonOptions[qrnl::speaksEnglish()];
}

bool isHelp(const std::string& a) { return a == "--help" || a == "-h"; }

bool known(const std::vector<std::string>& names, const std::string& name) {
    for (const auto& n : names)
        if (n == name) return true;
    return false;
}

// Fills args from argv[first..]; returns 0, or the exit status of a usage error.
int parseArguments(int argc, char** argv, int first, qrnl::CommandArgs& args) {
    const qrnl::Command& cmd = *args.command;
    bool onlyPositional = false;
    for (int i = first; i < argc; ++i) {
        std::string a = argv[i];
        if (onlyPositional || a.rfind("--", 0) != 0 || a.size() == 2) {
            if (a == "--" && !onlyPositional) onlyPositional = true;
            else args.positional.push_back(a);
            continue;
        }
        std::string name = a.substr(2);
        std::optional<std::string> inlineValue;
        if (auto eq = name.find('='); eq != std::string::npos) {
            inlineValue = name.substr(eq + 1);
            name.resize(eq);
        }
        bool takesValue = name == "password" || name == "param" || known(cmd.valueOptions, name);
        if (!takesValue) {
            if (cmd.switches && !known(*cmd.switches, name))
                return qrnl::usageError(args, qrnl::say("知らないオプションです: --", "unknown option --") + name);
            if (inlineValue)
                return qrnl::usageError(args, "--" + name + qrnl::say(" は値をとりません", " takes no value"));
            args.flags.push_back(name);
            continue;
        }
        if (!inlineValue && i + 1 >= argc)
            return qrnl::usageError(args, "--" + name + qrnl::say(" には値が要ります", " needs a value"));
        std::string value = inlineValue ? *inlineValue : argv[++i];
        if (name == "param") {
            auto eq = value.find('=');
            if (eq == std::string::npos)
                return qrnl::usageError(args, qrnl::say("--param は NAME=VALUE の形です", "--param takes NAME=VALUE"));
            args.params.emplace_back(value.substr(0, eq), value.substr(eq + 1));
        } else {
            args.options[name] = value;
        }
    }
    // The password from the environment, so that it need not stand on the command line.
    if (!args.options.count("password"))
        if (const char* pw = std::getenv("QRNL_PASSWORD"); pw && *pw) args.options["password"] = pw;
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    // Another program's write holds us up for a moment: say so rather than look hung.
    jet::setBusyPolicy({jet::busyPolicy().timeout, [](const std::string& message) { std::cerr << message << std::endl; }});
    if (argc < 2) {
        printOverview(std::cerr);
        return 2;
    }
    const std::string first = argv[1];
    if (isHelp(first) || first == "help") {
        auto it = argc > 2 ? qrnl::commandRegistry().find(argv[2]) : qrnl::commandRegistry().end();
        if (it != qrnl::commandRegistry().end()) printCommandHelp(it->second);
        else printOverview(std::cout);
        return 0;
    }
    if (first == "--version" || first == "-V") {
        std::cout << "qrnl (Quarnel for Access) " << QRNL_VERSION << "\n";
        return 0;
    }
    auto& registry = qrnl::commandRegistry();
    auto it = registry.find(first);
    if (it == registry.end()) {
        std::cerr << "qrnl: " << qrnl::say("知らないコマンドです: ", "unknown command: ") << first << "\n";
        printOverview(std::cerr);
        return 2;
    }
    for (int i = 2; i < argc; ++i) {
        if (std::string(argv[i]) == "--") break;
        if (isHelp(argv[i])) {
            printCommandHelp(it->second);
            return 0;
        }
    }
    qrnl::CommandArgs args;
    args.command = &it->second;
    if (int status = parseArguments(argc, argv, 2, args)) return status;
    return it->second.run(args);
}
