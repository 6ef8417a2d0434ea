#pragma once
// Kills a writer at random moments in the middle of statements, round after round: afterwards
// the database must open, pass the checks and look exactly as before the statement or exactly as
// after it. Each round first runs the statement on a scratch copy to learn what "after" is and
// how long the statement takes, then forks a child that runs it on the real file and is killed
// somewhere in that time (round 0 lets it finish, round 1 kills it at once, so both outcomes are
// always seen).
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "../write_rows_support.h"

namespace qrnl::crash {

struct Rounds {
    int applied = 0;
    int untouched = 0;
};

// `statement(db, round)` changes the database; `state(db)` describes everything it may change.
inline Rounds killDuringStatements(const std::string& path, int rounds,
                                   const std::function<jet::Status(jet::Database&, int)>& statement,
                                   const std::function<std::string(jet::Database&)>& state) {
    std::mt19937 random(20261213);
    Rounds seen;
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const std::string scratchPath = path + ".scratch.mdb";
        std::filesystem::copy_file(path, scratchPath, std::filesystem::copy_options::overwrite_existing);
        std::string before, after;
        {
            auto scratch = writetest::openWritable(scratchPath);
            if (!scratch) return seen;
            before = state(*scratch);
            auto started = std::chrono::steady_clock::now();
            jet::Status done = statement(*scratch, round);
            EXPECT_TRUE(done) << (done ? "" : done.error().description);
            after = state(*scratch);
            auto took = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started);
            // The child also opens the file first; the window reaches past its whole run.
            std::uniform_int_distribution<long> when(0, long(took.count()) * 2 + 20000);
            pid_t child = fork();
            if (child < 0) {
                ADD_FAILURE() << "fork failed";
                return seen;
            }
            if (child == 0) {
                auto db = jet::Database::open(path, "", jet::OpenMode::ReadWrite);
                _exit(db.isOk() && statement(**db, round) ? 0 : 1);
            }
            if (round != 0) {
                if (round != 1) usleep(useconds_t(when(random)));
                kill(child, SIGKILL);
            }
            int status = 0;
            waitpid(child, &status, 0);
        }
        std::filesystem::remove(scratchPath);

        auto db = jet::Database::open(path, "", jet::OpenMode::ReadWrite);  // rolls a leftover journal back
        if (!db.isOk()) {
            ADD_FAILURE() << db.error().description;
            return seen;
        }
        std::string now = state(**db);
        EXPECT_TRUE(now == before || now == after) << "neither before nor after the statement";
        (now == after && now != before ? seen.applied : seen.untouched)++;
        EXPECT_EQ(writetest::checkProblems(**db), "");
        if (::testing::Test::HasFailure()) return seen;
    }
    return seen;
}

}  // namespace qrnl::crash
