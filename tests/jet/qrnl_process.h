#pragma once
// Running the built qrnl binary as a script would, capturing its output and exit status.
#include <sys/wait.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace qrnl_process {

struct CommandRun {
    int status = -1;
    std::string out;  // standard output, then standard error when asked for
};

inline std::string binary() {
#ifdef QRNL_BINARY_DIR
    return std::string(QRNL_BINARY_DIR) + "/src/qrnl";
#else
    return "qrnl";
#endif
}

// Single-quotes a word for the shell, so paths with blanks or quotes pass unchanged.
inline std::string quoted(const std::string& word) {
    std::string out = "'";
    for (char c : word) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

inline CommandRun run(const std::string& args, bool withErrors = true) {
    CommandRun r;
    // Standard input is no terminal, so nothing waits for a typed password.
    std::string command = binary() + " " + args + " </dev/null" + (withErrors ? " 2>&1" : " 2>/dev/null");
    FILE* p = popen(command.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
    int raw = pclose(p);
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return r;
}

struct SplitRun {
    int status = -1;
    std::string out;  // standard output
    std::string err;  // standard error
};

// Runs qrnl with `environment` ("NAME=value ..." put before the command) and the two output
// streams kept apart; standard input is `input` (no terminal either way).
inline SplitRun runSplit(const std::string& args, const std::string& environment = "",
                         const std::string& input = "/dev/null") {
    char errPath[] = "/tmp/qrnl-stderr-XXXXXX";
    int fd = mkstemp(errPath);
    if (fd >= 0) close(fd);
    std::string command = environment + " " + binary() + " " + args + " <" + quoted(input) + " 2>" + errPath;
    SplitRun r;
    FILE* p = popen(command.c_str(), "r");
    if (p) {
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
        int raw = pclose(p);
        r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }
    std::ifstream errFile(errPath, std::ios::binary);
    std::ostringstream text;
    text << errFile.rdbuf();
    r.err = text.str();
    std::remove(errPath);
    return r;
}

// Runs qrnl with `input` on its standard input (a file, so it is no terminal) and the two output
// streams kept apart.
inline SplitRun runWithInput(const std::string& args, const std::string& input, const std::string& environment = "") {
    char inPath[] = "/tmp/qrnl-stdin-XXXXXX";
    int fd = mkstemp(inPath);
    if (fd < 0) return {};
    close(fd);
    std::ofstream(inPath, std::ios::binary) << input;
    SplitRun r = runSplit(args, environment, inPath);
    std::remove(inPath);
    return r;
}

// Any shell command (a database server's tools, say), its output and errors together.
inline std::string shellOutput(const std::string& command, int* status = nullptr) {
    std::string out;
    FILE* p = popen((command + " 2>&1").c_str(), "r");
    if (!p) return out;
    char buf[4096];
    for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    int raw = pclose(p);
    if (status) *status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return out;
}

}  // namespace qrnl_process
