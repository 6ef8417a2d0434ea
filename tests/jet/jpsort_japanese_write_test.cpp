// Rows written, changed and deleted in copies of a database made by Japanese Access, whose text
// indexes use the Japanese sort order: every index stays true (`qrnl check`), mdbtools reads the
// rows back, and a value with a character whose key is not known is refused with the file left
// exactly as it was.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "jet/check/table_index_check.h"
#include "jet/catalog/database.h"
#include "jet/write/statement.h"
#include "jet/write/table_writer.h"
#include "testdata_helpers.h"

using namespace jet;

namespace {

constexpr const char* kNorthwindJa = "mdb/japanese/satoron_satorun_Northwind_ja.mdb";
constexpr const char* kPrefectures = "都道府県";  // (トドウフケン, 都道府県), primary key 都道府県

// The status stays at -1 when the pipe could not be opened.
struct CommandOutput {
    int status = -1;
    std::string text;
};

// stderr is redirected into the pipe so failures show in the captured text; the status is the raw
// value from pclose, where 0 means a clean exit.
CommandOutput runCommand(const std::string& command) {
    CommandOutput out;
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return out;
    std::array<char, 4096> buf;
    size_t n;
    while ((n = std::fread(buf.data(), 1, buf.size(), pipe)) > 0) out.text.append(buf.data(), n);
    out.status = ::pclose(pipe);
    return out;
}

std::string qrnlBinary() {
#ifdef QRNL_BINARY_DIR
    // With QRNL_BINARY_DIR defined, the tool is taken from the build tree; otherwise the name is
    // looked up on PATH.
    return std::string(QRNL_BINARY_DIR) + "/src/qrnl";
#else
    return "qrnl";
#endif
}

bool haveMdbExport() { return std::system("command -v mdb-export >/dev/null 2>&1") == 0; }

// Reads the whole file as a string, so a test can compare it byte for byte with a later read.
std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A failed open is recorded as a non-fatal failure and returns null, so the caller's ASSERT stops
// the test.
std::unique_ptr<Database> openWritable(const std::string& path) {
    auto db = Database::open(path, "", OpenMode::ReadWrite);
    if (!db.isOk()) ADD_FAILURE() << path << ": " << db.error().description;
    return db.isOk() ? std::move(*db) : nullptr;
}

// The location of the row whose `column` holds `text`.
std::optional<RowLocation> findRow(Database& db, const std::string& table, size_t column, const std::string& text) {
    auto def = db.tableDef(table);
    if (!def.isOk()) return std::nullopt;
    auto cursor = db.openCursor(*def);
    while (cursor.next())
        if (cursor.values()[column].kind() == ValueKind::Text && cursor.values()[column].asText() == text)
            return cursor.location();
    return std::nullopt;
}

// Values are in column order: the reading first, then the name.
std::vector<Value> prefecture(const std::string& reading, const std::string& name) {
    return {Value::text(reading), Value::text(name)};
}

// Each test works on its own temporary copy of the database, opened for writing.
class JapaneseSortWrites : public ::testing::Test {
protected:
    void SetUp() override {
        QRNL_REQUIRE_TESTDATA(kNorthwindJa);
        path_ = qrnl::testdata::copyToTemp(kNorthwindJa);
        db_ = openWritable(path_);
        ASSERT_TRUE(db_);
        auto def = db_->tableDef(kPrefectures);
        ASSERT_TRUE(def.isOk()) << def.error().description;
        ASSERT_EQ(def->columns.size(), 2u);
    }
    void TearDown() override {
        // The database is closed before its directory is removed.
        db_.reset();
        if (!path_.empty()) std::filesystem::remove_all(std::filesystem::path(path_).parent_path());
    }

    // Each change runs inside runAtomically with a fresh TableWriter, so a change that returns an
    // error should leave the file as it was; the refusal test below relies on this.
    Status write(const std::function<Status(TableWriter&)>& change) {
        return runAtomically(*db_, [&]() -> Status {
            auto writer = TableWriter::open(*db_, kPrefectures);
            if (!writer.isOk()) return writer.error();
            return change(**writer);
        });
    }

    std::string path_;
    std::unique_ptr<Database> db_;
};

}  // namespace

// Keys of kana (full- and half-width, voiced, small, long-vowel mark), kanji of both JIS levels,
// 々 and ASCII are written where Access would put them.
TEST_F(JapaneseSortWrites, InsertsUpdatesAndDeletesKeepTheIndexTrue) {
    const std::vector<std::vector<Value>> inserted = {
        prefecture("ｼｹﾝｹﾝ", "試験県"),
        prefecture("チューブ", "中部々 2"),
        prefecture("ギョッ", "蒼椒県"),
    };
    Status s = write([&](TableWriter& w) -> Status {
        for (auto row : inserted)
            if (auto loc = w.insertRow(row); !loc.isOk()) return loc.error();
        return Status::ok();
    });
    ASSERT_TRUE(s) << s.error().description;

    auto aichi = findRow(*db_, kPrefectures, 1, "愛知県");
    auto ehime = findRow(*db_, kPrefectures, 1, "愛媛県");
    auto test = findRow(*db_, kPrefectures, 1, "試験県");
    ASSERT_TRUE(aichi && ehime && test);
    s = write([&](TableWriter& w) -> Status {
        if (auto loc = w.updateRow(*aichi, prefecture("オワリノクニ", "尾張国")); !loc.isOk()) return loc.error();
        if (auto loc = w.updateRow(*test, prefecture("ｼｹﾝｹﾝ", "再試験県")); !loc.isOk()) return loc.error();
        return w.deleteRow(*ehime);
    });
    ASSERT_TRUE(s) << s.error().description;
    auto def = db_->tableDef(kPrefectures);
    ASSERT_TRUE(def.isOk());
    auto check = index::checkTable(*db_, *def);
    ASSERT_TRUE(check.isOk()) << check.error().description;
    // The table starts with 47 rows; 3 were inserted and 1 deleted.
    EXPECT_EQ(check->rows, 47u + 3 - 1);
    for (const auto& ix : check->indexes) {
        EXPECT_TRUE(ix.problems.empty()) << ix.name << ": " << ix.problems.front();
        // Every entry's key must have been rebuilt from its row and compared, not just counted.
        EXPECT_EQ(ix.keysCompared, ix.entries) << ix.name << ": every key made again and compared";
    }
    // The database is closed so the external tools below read the file as written.
    db_.reset();

    // The whole-file check with the command-line tool runs only when its binary exists.
    if (std::filesystem::exists(qrnlBinary())) {
        CommandOutput whole = runCommand("'" + qrnlBinary() + "' check '" + path_ + "'");
        EXPECT_EQ(whole.status, 0) << whole.text;
    }
    if (!haveMdbExport()) GTEST_SKIP() << "mdbtools is not installed: rows not read back independently";
    CommandOutput csv = runCommand("mdb-export -H '" + path_ + "' '" + kPrefectures + "'");
    ASSERT_EQ(csv.status, 0) << csv.text;
    for (const char* present : {"\"尾張国\"", "\"再試験県\"", "\"中部々 2\"", "\"蒼椒県\"", "\"ｼｹﾝｹﾝ\""})
        EXPECT_NE(csv.text.find(present), std::string::npos) << present << "\n" << csv.text;
    for (const char* gone : {"\"愛知県\"", "\"愛媛県\"", "\"試験県\""})
        EXPECT_EQ(csv.text.find(gone), std::string::npos) << gone;
}

// A key with a character whose place in the order is not known would be written wrong: the
// statement is refused, names the character, and leaves the file byte for byte as it was.
TEST_F(JapaneseSortWrites, UnknownCharacterIsRefusedAndChangesNothing) {
    auto aichi = findRow(*db_, kPrefectures, 1, "愛知県");
    ASSERT_TRUE(aichi);
    const std::string before = fileBytes(path_);
    const struct {
        const char* what;
        std::function<Status(TableWriter&)> change;
    } cases[] = {
        {"insert", [](TableWriter& w) -> Status {
             // A valid row is inserted before the bad one, so the refusal must also undo the row
             // already written.
             auto ok = prefecture("アキタケン", "第二秋田県");
             if (auto loc = w.insertRow(ok); !loc.isOk()) return loc.error();
             auto bad = prefecture("ヰ", "ゐの国");
             auto loc = w.insertRow(bad);
             return loc.isOk() ? Status::ok() : Status(loc.error());
         }},
        {"update", [&](TableWriter& w) -> Status {
             // Both the reading and the name hold characters whose keys are not known.
             auto loc = w.updateRow(*aichi, prefecture("ヴ", "髙知県"));
             return loc.isOk() ? Status::ok() : Status(loc.error());
         }},
    };
    for (const auto& c : cases) {
        Status s = write(c.change);
        ASSERT_FALSE(s) << c.what;
        EXPECT_EQ(s.error().number, err::NotSupported) << c.what << ": " << s.error().description;
        // The error must name the refused character by its code point, which is written in the U+
        // form.
        EXPECT_NE(s.error().description.find("U+"), std::string::npos) << s.error().description;
    }
    db_.reset();
    // Comparing the whole file shows that even the valid insert left no trace.
    EXPECT_TRUE(fileBytes(path_) == before) << "a refused statement changed the file";
}
