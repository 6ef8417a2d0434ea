#include "cli/open_database.h"

#include <termios.h>
#include <unistd.h>

#include <iostream>

#include "cli/messages.h"

namespace qrnl {

namespace {

// Reads one line from the terminal with echo off; empty when standard input is no terminal.
std::string promptPassword(const std::string& path) {
    if (!isatty(STDIN_FILENO)) return "";
    std::cerr << say("パスワード", "Password") << " (" << path << "): " << std::flush;
    termios saved{};
    bool restore = tcgetattr(STDIN_FILENO, &saved) == 0;
    if (restore) {
        termios quiet = saved;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    std::string line;
    std::getline(std::cin, line);
    if (restore) tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
    std::cerr << "\n";
    return line;
}

}  // namespace

jet::Result<std::unique_ptr<jet::Database>> openDatabase(const CommandArgs& args, const std::string& path,
                                                         jet::OpenMode mode) {
    const bool given = args.options.count("password") != 0;
    auto db = jet::Database::open(path, args.option("password"), mode);
    if (db.isOk() || given || db.error().number != jet::err::BadPassword) return db;
    std::string typed = promptPassword(path);
    if (typed.empty()) return db;
    return jet::Database::open(path, typed, mode);
}

jet::Result<ReadSession> openForReading(const CommandArgs& args, const std::string& path) {
    auto db = openDatabase(args, path);
    if (!db.isOk()) return db.error();
    ReadSession session;
    session.db = std::move(*db);
    auto hold = session.db->holdForReading();
    if (!hold.isOk()) return hold.error();
    session.hold = std::move(*hold);
    return session;
}

}  // namespace qrnl
