#include "cli/line_source.h"

#include <editline/readline.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "cli/interrupt.h"

namespace qrnl {

namespace {

constexpr int kHistoryLines = 2000;

bool gInterruptedAtPrompt = false;

// libedit's own reading retries after a signal; this one gives up on Ctrl-C, so readline()
// returns and the shell can drop the line. A Ctrl-C landing between the check and a blocking read
// would only be seen at the next key, so the wait is cut into short slices that look again.
int readKey(FILE*) {
    while (true) {
        if (takeInterrupt()) {
            gInterruptedAtPrompt = true;
            return EOF;
        }
        pollfd waiting{STDIN_FILENO, POLLIN, 0};
        const int ready = ::poll(&waiting, 1, 100);
        if (ready == 0 || (ready < 0 && errno == EINTR)) continue;
        if (ready < 0) return EOF;
        unsigned char c;
        ssize_t n = ::read(STDIN_FILENO, &c, 1);
        if (n == 1) return c;
        if (n < 0 && errno == EINTR) continue;
        return EOF;
    }
}

}  // namespace

std::optional<std::string> StreamLineSource::next(const std::string&) {
    std::string line;
    if (!std::getline(in_, line)) return std::nullopt;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

std::string historyFilePath() {
    if (const char* named = std::getenv("QRNL_HISTORY")) return named;
    const char* home = std::getenv("HOME");
    return home && *home ? std::string(home) + "/.qrnl_history" : "";
}

TerminalLineSource::TerminalLineSource(std::string historyFile) : historyFile_(std::move(historyFile)) {
    rl_readline_name = "qrnl";
    rl_catch_signals = 0;  // SIGINT is the shell's (interrupt.h)
    rl_getc_function = readKey;
    rl_initialize();
    using_history();
    stifle_history(kHistoryLines);
    if (!historyFile_.empty()) read_history(historyFile_.c_str());
}

TerminalLineSource::~TerminalLineSource() {
    if (historyFile_.empty()) return;
    write_history(historyFile_.c_str());
    history_truncate_file(historyFile_.c_str(), kHistoryLines);
}

std::optional<std::string> TerminalLineSource::next(const std::string& prompt) {
    gInterruptedAtPrompt = false;
    (void)takeInterrupt();  // a Ctrl-C that stopped the last statement is spent
    char* raw = readline(prompt.c_str());
    if (gInterruptedAtPrompt) {
        std::free(raw);
        interrupted_ = true;
        std::fputs("^C\n", stdout);
        std::fflush(stdout);
        return std::string();
    }
    if (!raw) return std::nullopt;
    std::string line = raw;
    std::free(raw);
    if (line.find_first_not_of(" \t") != std::string::npos) add_history(line.c_str());
    return line;
}

bool TerminalLineSource::interrupted() {
    bool was = interrupted_;
    interrupted_ = false;
    return was;
}

}  // namespace qrnl
