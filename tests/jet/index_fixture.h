#pragma once
// Opens the shared test databases page by page for the index tests.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "jet/index/index_page.h"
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
    if (!file.isOk()) return f;
    uint8_t head[0x20] = {};
    if (!(*file)->read(0, head, sizeof head)) return f;
    auto version = jet::detectVersion(head, path.string());
    if (!version.isOk()) return f;
    f.version = *version;
    f.pager = std::make_unique<jet::Pager>(std::move(*file), jet::formatFor(*version).pageSize);
    f.source = std::make_unique<jet::index::PagerPageSource>(*f.pager, f.version);
    return f;
}

// Lays out entries the way Jet does: full bytes of the first entry, later entries without the
// shared prefix, and a mask bit where each entry ends.
inline std::vector<uint8_t> makePage(jet::JetVersion v, jet::index::IndexPageKind kind, const std::vector<jet::Bytes>& entries, size_t prefix,
                              uint32_t prev = 0, uint32_t next = 0, uint32_t tail = 0) {
    const auto& layout = jet::index::IndexPageLayout::of(v);
    std::vector<uint8_t> page(layout.pageSize, 0);
    page[0] = uint8_t(kind);
    page[1] = 1;
    auto put32 = [&](uint32_t at, uint32_t x) {
        for (int i = 0; i < 4; ++i) page[at + i] = uint8_t(x >> (8 * i));
    };
    put32(layout.prevPageOffset, prev);
    put32(layout.nextPageOffset, next);
    put32(layout.tailPageOffset, tail);
    page[layout.prefixLengthOffset] = uint8_t(prefix);
    size_t pos = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
        const size_t skip = i == 0 ? 0 : prefix;
        std::copy(entries[i].begin() + skip, entries[i].end(), page.begin() + layout.firstEntryOffset() + pos);
        pos += entries[i].size() - skip;
        page[layout.entryMaskOffset + pos / 8] |= uint8_t(1u << (pos % 8));
    }
    return page;
}

// Pages held in memory, numbered from 1, for trees built by hand.
class MemoryPages : public jet::index::PageSource {
public:
    explicit MemoryPages(jet::JetVersion v) : version_(v) {}
    uint32_t add(std::vector<uint8_t> page) {
        pages_.push_back(std::move(page));
        return uint32_t(pages_.size());
    }
    void set(uint32_t number, std::vector<uint8_t> page) { pages_.at(number - 1) = std::move(page); }
    jet::Result<std::span<const uint8_t>> page(uint32_t number) override {
        if (number == 0 || number > pages_.size()) return jet::Error(jet::err::Corrupt, "no such page");
        return std::span<const uint8_t>(pages_[number - 1]);
    }
    uint32_t pageSize() const override { return jet::index::IndexPageLayout::of(version_).pageSize; }
    jet::JetVersion version() const override { return version_; }

private:
    jet::JetVersion version_;
    std::vector<std::vector<uint8_t>> pages_;
};

}  // namespace index_test

#define SKIP_WITHOUT_TESTDATA()                                                                     \
    do {                                                                                            \
        if (!std::filesystem::exists(index_test::testdataDir() / "mdb"))                            \
            GTEST_SKIP() << "test databases not found at " << index_test::testdataDir()             \
                         << " (set QRNL_TESTDATA)";                                                 \
    } while (0)
