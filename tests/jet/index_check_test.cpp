#include <gtest/gtest.h>

#include <fstream>

#include "index_fixture.h"
#include "jet/index/index_page.h"
#include "jet/check/table_index_check.h"
#include "jet/catalog/database.h"

using namespace jet;

namespace {

// A writable copy of a test database in a temporary folder.
std::filesystem::path copyToTemp(const std::string& relative, const std::string& tag) {
    auto dir = std::filesystem::temp_directory_path() / ("qrnl_index_check_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    auto target = dir / (tag + ".mdb");
    std::filesystem::copy_file(index_test::mdbPath(relative), target, std::filesystem::copy_options::overwrite_existing);
    std::filesystem::permissions(target, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    return target;
}

void patchByte(const std::filesystem::path& file, uint64_t offset, uint8_t value) {
    std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(std::streamoff(offset));
    f.put(char(value));
}

std::vector<std::string> problemsOf(const std::filesystem::path& file, const std::string& table) {
    auto db = Database::open(file.string());
    EXPECT_TRUE(db.isOk());
    if (!db.isOk()) return {"cannot open"};
    auto def = (*db)->tableDef(table);
    EXPECT_TRUE(def.isOk());
    if (!def.isOk()) return {"no table"};
    auto result = index::checkTable(**db, *def, true);
    EXPECT_TRUE(result.isOk());
    if (!result.isOk()) return {result.error().description};
    std::vector<std::string> all;
    for (const auto& i : result->indexes) all.insert(all.end(), i.problems.begin(), i.problems.end());
    return all;
}

}  // namespace

// Damage one byte of the first entry of a table's index and the check must notice it.
TEST(IndexCheck, FindsDamagedEntries) {
    SKIP_WITHOUT_TESTDATA();
    const std::string source = "jet4/northwind.mdb";
    const std::string table = "Categories";
    auto pristine = copyToTemp(source, "pristine");
    ASSERT_TRUE(problemsOf(pristine, table).empty());

    auto db = Database::open(pristine.string());
    ASSERT_TRUE(db.isOk());
    auto def = (*db)->tableDef(table);
    ASSERT_TRUE(def.isOk());
    ASSERT_FALSE(def->realIndexes.empty());
    const uint32_t root = def->realIndexes[0].firstPage;
    auto raw = (*db)->pager().read(root);
    ASSERT_TRUE(raw.isOk());
    ASSERT_EQ(raw->type(), 0x04) << "the test expects a one-page index";
    auto page = index::parseIndexPage(raw->span(), root, JetVersion::Jet4);
    ASSERT_TRUE(page.isOk());
    ASSERT_GE(page->entries.size(), 2u);
    const auto& layout = index::IndexPageLayout::of(JetVersion::Jet4);
    const uint64_t firstEntry = uint64_t(root) * layout.pageSize + layout.firstEntryOffset();
    const size_t keyLength = page->entries[0].key.size();

    struct Case {
        const char* name;
        uint64_t offset;
        uint8_t value;
    };
    const Case cases[] = {
        {"key byte changed", firstEntry + keyLength - 1, uint8_t(page->entries[0].key.back() ^ 0x01)},
        {"row pointer to another row", firstEntry + keyLength + 3, uint8_t(page->entries[0].row.row + 40)},
        {"key sorts after the next entry", firstEntry + 1, 0xFE},
    };
    for (const auto& c : cases) {
        auto damaged = copyToTemp(source, "damaged");
        patchByte(damaged, c.offset, c.value);
        EXPECT_FALSE(problemsOf(damaged, table).empty()) << c.name;
    }
    std::filesystem::remove_all(pristine.parent_path());
}
