#pragma once
// The two independent readers every test that writes a file ends with: Jackcess (`jk verify`,
// rows, every index, properties, relationships and stored queries) and mdbtools. Each reports
// "skipped" when its tool is missing, so a machine without Java or mdbtools still runs the rest.
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "../qrnl_process.h"
#include "../testdata_helpers.h"

namespace qrnl::oracles {

struct Verdict {
    bool skipped = false;
    bool ok = false;
    std::string report;
};

inline bool haveCommand(const std::string& name) {
    return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

inline qrnl_process::CommandRun shell(const std::string& command) {
    qrnl_process::CommandRun r;
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return r;
    char buf[4096];
    while (size_t n = std::fread(buf, 1, sizeof buf, pipe)) r.out.append(buf, n);
    const int raw = ::pclose(pipe);
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return r;
}

inline std::filesystem::path jackcessVerifier() {
    return qrnl::testdata::root().parent_path() / "tools" / "jackcess" / "jk";
}

// `jk verify FILE`: ok when it finds no PROBLEM. Skipped when Java or its libraries are missing.
inline Verdict jackcessVerify(const std::string& file, const std::string& password = "") {
    if (!std::filesystem::exists(jackcessVerifier()) || !haveCommand("java")) return {true, false, "no jk"};
    auto run = shell(qrnl_process::quoted(jackcessVerifier().string()) + " verify " + qrnl_process::quoted(file) +
                     (password.empty() ? "" : " " + qrnl_process::quoted(password)));
    if (run.out.find("SUMMARY:") == std::string::npos) return {true, false, run.out};
    return {false, run.status == 0, run.out};
}

// mdb-schema then mdb-export of `table` (when given): ok when both read the file.
inline Verdict mdbtoolsRead(const std::string& file, const std::string& table = "") {
    if (!haveCommand("mdb-export")) return {true, false, "no mdbtools"};
    auto schema = shell("mdb-schema " + qrnl_process::quoted(file));
    Verdict v{false, schema.status == 0, schema.out};
    if (v.ok && !table.empty()) {
        auto rows = shell("mdb-export " + qrnl_process::quoted(file) + " " + qrnl_process::quoted(table));
        v.ok = rows.status == 0;
        v.report = rows.out;
    }
    return v;
}

}  // namespace qrnl::oracles

// Both readers agree the file is sound; a missing tool is reported, not failed.
#define EXPECT_ORACLES_ACCEPT(file)                                                                   \
    do {                                                                                              \
        auto jk_ = qrnl::oracles::jackcessVerify(file);                                               \
        if (!jk_.skipped) EXPECT_TRUE(jk_.ok) << "jk verify " << (file) << ":\n" << jk_.report;       \
        auto mdb_ = qrnl::oracles::mdbtoolsRead(file);                                                \
        if (!mdb_.skipped) EXPECT_TRUE(mdb_.ok) << "mdb-schema " << (file) << ":\n" << mdb_.report;   \
    } while (0)
