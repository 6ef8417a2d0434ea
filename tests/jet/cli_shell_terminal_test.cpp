// `qrnl shell` on a terminal (a pseudo-terminal the test holds): prompts, a statement over two
// lines, Ctrl-C dropping a half-typed statement and stopping a running one without ending the
// shell, and the history file written at the end.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "qrnl_process.h"
#include "testdata_helpers.h"

namespace {

namespace fs = std::filesystem;

class Terminal {
public:
    Terminal(const std::string& file, const std::string& history) {
        pid_ = forkpty(&fd_, nullptr, nullptr, nullptr);
        if (pid_ == 0) {
            setenv("QRNL_HISTORY", history.c_str(), 1);
            setenv("LC_ALL", "C", 1);
            setenv("TERM", "dumb", 1);
            execl(qrnl_process::binary().c_str(), "qrnl", "shell", file.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
    }
    ~Terminal() {
        if (pid_ > 0 && !exited_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (fd_ >= 0) close(fd_);
    }
    bool started() const { return pid_ > 0; }
    void type(const std::string& keys) { (void)!write(fd_, keys.data(), keys.size()); }
    // Reads until `text` has appeared `times` times in all that was read, or 20 seconds pass.
    bool waitFor(const std::string& text, int times = 1) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (count(text) < times) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            pollfd p{fd_, POLLIN, 0};
            if (poll(&p, 1, 200) <= 0) continue;
            char buf[4096];
            ssize_t n = read(fd_, buf, sizeof buf);
            if (n <= 0) return false;
            seen_.append(buf, n);
        }
        return true;
    }
    int exitStatus() {
        int raw = 0;
        for (int i = 0; i < 200; ++i) {
            waitFor("\x01never\x01");  // drains what is left; returns at once when the terminal closes
            if (waitpid(pid_, &raw, WNOHANG) == pid_) {
                exited_ = true;
                return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
            }
            // The terminal closes a moment before the process can be waited for: without a pause
            // a busy machine used up every round in that moment.
            usleep(20 * 1000);
        }
        return -2;
    }
    const std::string& seen() const { return seen_; }

private:
    int count(const std::string& text) const {
        int n = 0;
        for (size_t at = seen_.find(text); at != std::string::npos; at = seen_.find(text, at + 1)) ++n;
        return n;
    }
    int fd_ = -1;
    pid_t pid_ = -1;
    bool exited_ = false;
    std::string seen_;
};

TEST(ShellTerminal, PromptsCtrlCAndHistory) {
    QRNL_REQUIRE_TESTDATA("mdb/jet4/empty2000.mdb");
    if (!fs::exists(qrnl_process::binary())) GTEST_SKIP() << "qrnl is not built";
    const std::string file = qrnl::testdata::copyToTemp("mdb/jet4/empty2000.mdb");
    const std::string history = (fs::path(file).parent_path() / "history").string();
    auto setup = qrnl_process::runWithInput("shell " + qrnl_process::quoted(file),
                                            "CREATE TABLE t (n LONG);\nINSERT INTO t VALUES (1);\n"
                                            "INSERT INTO t (n) SELECT n + 1 FROM t;\nINSERT INTO t (n) SELECT n + 2 FROM t;\n");
    ASSERT_EQ(setup.status, 0) << setup.err;

    Terminal term(file, history);
    ASSERT_TRUE(term.started());
    ASSERT_TRUE(term.waitFor("qrnl> ")) << term.seen();
    term.type("SELECT Count(*)\r");
    ASSERT_TRUE(term.waitFor("...> ")) << term.seen();
    term.type("  AS rows FROM t;\r");
    ASSERT_TRUE(term.waitFor("qrnl> ", 2)) << term.seen();
    EXPECT_NE(term.seen().find("\n4\r\n"), std::string::npos) << term.seen();

    // Ctrl-C drops the statement begun on an earlier line.
    term.type("SELECT n FROM t\r");
    ASSERT_TRUE(term.waitFor("...> ", 2)) << term.seen();
    term.type("\x03");
    ASSERT_TRUE(term.waitFor("qrnl> ", 3)) << term.seen();

    // A query that would run for hours stops on Ctrl-C, and the shell takes the next statement.
    term.type("SELECT Count(*) FROM t a, t b, t c, t d, t e, t f, t g, t h, t i, t j, t k, t l, t m;\r");
    ASSERT_TRUE(term.waitFor("t m;")) << term.seen();
    usleep(300 * 1000);
    term.type("\x03");
    ASSERT_TRUE(term.waitFor("実行を中止しました。")) << term.seen();
    ASSERT_TRUE(term.waitFor("qrnl> ", 4)) << term.seen();
    term.type("SELECT Max(n) FROM t;\r");
    ASSERT_TRUE(term.waitFor("qrnl> ", 5)) << term.seen();
    EXPECT_NE(term.seen().find("\n4\r\n", term.seen().find("Max(n)")), std::string::npos) << term.seen();

    term.type(".quit\r");
    EXPECT_EQ(term.exitStatus(), 0) << term.seen();
    std::ifstream in(history);
    std::stringstream saved;
    saved << in.rdbuf();
    EXPECT_NE(saved.str().find("Max(n)"), std::string::npos) << saved.str();  // libedit writes blanks as \040
}

}  // namespace
