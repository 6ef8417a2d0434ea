#pragma once
// Finding the shared test databases: $QRNL_TESTDATA, else ../shared/testdata beside the repository.
// Tests that need them skip with a clear message when they are missing; tests that change a file
// work on a copy in a temporary folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include <unistd.h>

namespace qrnl::testdata {

inline std::filesystem::path root() {
    if (const char* env = std::getenv("QRNL_TESTDATA"); env && *env) return env;
#ifdef QRNL_SOURCE_DIR
    return std::filesystem::path(QRNL_SOURCE_DIR) / ".." / "shared" / "testdata";
#else
    return "../shared/testdata";
#endif
}

// A file below the test data folder, e.g. path("mdb/jet4/northwind.mdb").
inline std::string path(const std::string& relative) { return (root() / relative).string(); }

inline bool exists(const std::string& relative) { return std::filesystem::exists(root() / relative); }

// Every .mdb below mdb/, relative to the root, sorted; the big benchmark files only when asked.
inline std::vector<std::string> mdbFiles(bool includeBig = false) {
    std::vector<std::string> out;
    std::error_code ec;
    auto base = root() / "mdb";
    if (!std::filesystem::exists(base, ec)) return out;
    for (const auto& e : std::filesystem::recursive_directory_iterator(base, ec)) {
        if (!e.is_regular_file() || e.path().extension() != ".mdb") continue;
        std::string rel = std::filesystem::relative(e.path(), root()).string();
        if (!includeBig && rel.rfind("mdb/big/", 0) == 0) continue;
        out.push_back(rel);
    }
    std::sort(out.begin(), out.end());
    return out;
}

// Copies a test file into a fresh temporary folder and returns the copy's path (writable).
// mdbFiles() for a parameterized suite: never empty, so a machine without the test data still
// instantiates the suite and its tests skip with a message.
inline std::vector<std::string> mdbFilesOrPlaceholder() {
    auto files = mdbFiles();
    if (files.empty()) files.push_back("(no test data)");
    return files;
}

// A test name made from a file's relative path.
inline std::string fileParamName(const ::testing::TestParamInfo<std::string>& info) {
    std::string name;
    for (char c : info.param) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}

// Every copy a test process makes lives under one folder of that process, removed when the
// process ends: thousands of test runs would otherwise fill the disk with copies. A child forked
// by a crash test that exits normally must not remove its parent's copies, hence the owner check.
class ProcessTempRoot {
public:
    static const std::filesystem::path& path() {
        static ProcessTempRoot root;
        return root.path_;
    }
    ProcessTempRoot(const ProcessTempRoot&) = delete;
    ProcessTempRoot& operator=(const ProcessTempRoot&) = delete;

private:
    ProcessTempRoot() : owner_(::getpid()) {
        std::string pattern = (std::filesystem::temp_directory_path() / "qrnl-test-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary folder");
        path_ = pattern;
    }
    ~ProcessTempRoot() {
        if (::getpid() != owner_ || std::getenv("QRNL_KEEP_TEST_FILES")) return;
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    std::filesystem::path path_;
    pid_t owner_;
};

inline std::string copyToTemp(const std::string& relative) {
    // ctest runs tests as parallel processes, and one process may copy the same file twice: each
    // copy gets a folder of its own.
    std::string pattern = (ProcessTempRoot::path() / "copy-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary folder");
    std::filesystem::path dir(pattern);
    auto target = dir / std::filesystem::path(relative).filename();
    std::filesystem::copy_file(root() / relative, target, std::filesystem::copy_options::overwrite_existing);
    std::filesystem::permissions(target, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add);
    return target.string();
}

}  // namespace qrnl::testdata

#define QRNL_REQUIRE_TESTDATA(relative)                                                                 \
    do {                                                                                                \
        if (!::qrnl::testdata::exists(relative))                                                        \
            GTEST_SKIP() << "test data " << (relative) << " not found under " << ::qrnl::testdata::root() \
                         << " (set QRNL_TESTDATA)";                                                     \
    } while (0)
