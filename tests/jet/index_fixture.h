#pragma once
// Opens the shared test databases page by page for the index tests.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "jet/index/pager_page_source.h"
#include "jet/storage/db_file.h"
#include "jet/storage/format.h"
#include "jet/storage/header.h"
#include "jet/storage/pager.h"

namespace index_test {

inline std::filesystem::path testdataDir() {
    if (const char* env = std::getenv("QRNL_TESTDATA")) return env;
    return std::filesystem::path(QRNL_SOURCE_DIR) / ".." / "shared" / "testdata";
}

inline std::filesystem::path mdbPath(const std::string& relative) { return testdataDir() / "mdb" / relative; }

// Every .mdb of the test data, sorted, relative to the mdb folder.
inline std::vector<std::string> allDatabases() {
    std::vector<std::string> out;
    std::error_code ec;
    for (const auto& e : std::filesystem::recursive_directory_iterator(testdataDir() / "mdb", ec))
        if (e.path().extension() == ".mdb") out.push_back(std::filesystem::relative(e.path(), testdataDir() / "mdb").string());
    std::sort(out.begin(), out.end());
    return out;
}

struct OpenedFile {
    std::unique_ptr<jet::Pager> pager;
    jet::JetVersion version = jet::JetVersion::Jet4;
    std::unique_ptr<jet::index::PagerPageSource> source;
};

inline OpenedFile openPages(const std::filesystem::path& path) {
    OpenedFile f;
    auto file = jet::DbFile::open(path.string(), jet::OpenMode::ReadOnly);
    if (!file) return f;
    uint8_t head[0x20] = {};
    if (!(*file)->read(0, head, sizeof head)) return f;
    auto version = jet::detectVersion(head, path.string());
    if (!version) return f;
    f.version = *version;
    f.pager = std::make_unique<jet::Pager>(std::move(*file), jet::formatFor(*version).pageSize);
    f.source = std::make_unique<jet::index::PagerPageSource>(*f.pager, f.version);
    return f;
}

}  // namespace index_test

#define SKIP_WITHOUT_TESTDATA()                                                                     \
    do {                                                                                            \
        if (!std::filesystem::exists(index_test::testdataDir() / "mdb"))                            \
            GTEST_SKIP() << "test databases not found at " << index_test::testdataDir()             \
                         << " (set QRNL_TESTDATA)";                                                 \
    } while (0)
