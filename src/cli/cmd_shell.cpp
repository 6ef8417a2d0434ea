// qrnl shell FILE: an interactive Jet SQL prompt on one database, in the manner of sqlite3: line
// editing and history on a terminal, statements ending in ";", dot commands (.help lists them).
// When standard input is no terminal it runs the statements it reads there without prompts, so
// scripts can feed it; then the exit status says whether any of them failed.
#include <unistd.h>

#include <iostream>

#include "cli/command.h"
#include "cli/engine_message_english.h"
#include "cli/interrupt.h"
#include "cli/line_source.h"
#include "cli/messages.h"
#include "cli/open_database.h"
#include "cli/shell_session.h"

namespace {

int runShell(const qrnl::CommandArgs& args) {
    if (args.positional.size() != 1) return qrnl::usageError(args);
    const std::string& path = args.positional[0];
    // Open for writing when the file allows it, so statements may change it; else for reading.
    const bool writable = !args.hasFlag("read-only") && ::access(path.c_str(), W_OK) == 0;
    auto db = qrnl::openDatabase(args, path, writable ? jet::OpenMode::ReadWrite : jet::OpenMode::ReadOnly);
    if (!db.isOk()) return qrnl::fail(qrnl::engineMessage(db.error()));

    qrnl::ShellSession session(std::move(*db));
    qrnl::catchInterrupts(session.cancelFlag());
    if (isatty(STDIN_FILENO)) {
        std::cout << "qrnl shell: " << path
                  << qrnl::say(writable ? "" : " (読み取り専用)", writable ? "" : " (read-only)")
                  << qrnl::say(" — .help で使い方、.quit で終わります", " — .help for help, .quit to leave") << std::endl;
        qrnl::TerminalLineSource terminal(qrnl::historyFilePath());
        session.run(terminal);
        std::cout << std::endl;
        return 0;
    }
    qrnl::StreamLineSource input(std::cin, "");
    session.run(input);
    return session.failed() ? 1 : 0;
}

const qrnl::RegisterCommand kShell(qrnl::Command{"shell", "shell FILE [--read-only]", {}, runShell,
    {"Jet SQL を対話的に実行する (sqlite3 風)", "an interactive Jet SQL prompt, like sqlite3's"},
    {"  --read-only       書き込まずに開く\n"
     "  端末では行編集と履歴 (~/.qrnl_history、QRNL_HISTORY で変更) が使えます。\n"
     "  標準入力が端末でなければ、そこから文を読んで実行します。\n",
     "  --read-only       open without writing\n"
     "  On a terminal: line editing and history (~/.qrnl_history, or QRNL_HISTORY).\n"
     "  When standard input is no terminal the statements are read from it.\n"},
    std::vector<std::string>{"read-only"}});

}  // namespace
