// The definitions `qrnl schema` prints, run again under other names, make tables that take every
// row of the originals unchanged and keep indexes that both readers accept: for every table of
// every test file.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "jet/ado/value_text.h"
#include "jet/catalog/database.h"
#include "qrnl_process.h"
#include "support/ddl_support.h"
#include "support/oracles.h"
#include "write_rows_support.h"

namespace {

using qrnl::ddltest::run;
using qrnl::writetest::openWritable;

std::vector<std::string> statementsOf(const std::string& schema) {
    std::vector<std::string> out;
    size_t from = 0;
    while (from < schema.size()) {
        size_t end = schema.find(";\n", from);
        if (end == std::string::npos) end = schema.size();
        std::string s = schema.substr(from, end - from);
        s.erase(0, s.find_first_not_of(" \r\n"));
        if (!s.empty()) out.push_back(s);
        from = end + 2;
    }
    return out;
}

// Each row as text, sorted: the tables must hold the same rows, wherever they lie.
std::vector<std::string> rowsOf(jet::Database& db, const std::string& table) {
    std::vector<std::string> out;
    for (const auto& [loc, row] : qrnl::writetest::readRows(db, table)) {
        std::string line;
        for (const auto& v : row) line += (v.isNull() ? std::string("(null)") : jet::ado::valueText(v)) + "\x1f";
        out.push_back(line);
    }
    std::sort(out.begin(), out.end());
    return out;
}

// Rows whose index keys the engine cannot yet make in the file's sort order: the copy is refused
// whole, naming the character, as every row write refuses it.
struct KnownRefusal {
    const char* file;
    const char* message;
};
const KnownRefusal kKnownRefusals[] = {
    {"mdb/jet4/testUnicodeCompV2003.mdb", "文字 U+00C6 の直後のアクセント"},
};

const char* knownRefusal(const std::string& file) {
    for (const auto& k : kKnownRefusals)
        if (file == k.file) return k.message;
    return nullptr;
}

class SchemaRoundTrip : public ::testing::TestWithParam<std::string> {};

TEST_P(SchemaRoundTrip, EveryTableMadeAgainFromItsSchemaTakesItsRows) {
    if (!qrnl::testdata::exists(GetParam())) GTEST_SKIP() << "no test data";
    if (GetParam().find("password") != std::string::npos) GTEST_SKIP() << "opened with its password elsewhere";
    std::string path = qrnl::testdata::copyToTemp(GetParam());
    auto schema = qrnl_process::run("schema " + qrnl_process::quoted(path), false);
    ASSERT_EQ(schema.status, 0) << schema.out;
    std::vector<std::pair<std::string, std::string>> copies;  // original, copy
    {
        auto db = openWritable(path);
        ASSERT_TRUE(db);
        std::string original, copy;
        for (const auto& statement : statementsOf(schema.out)) {
            std::string sql = statement;
            if (sql.rfind("CREATE TABLE [", 0) == 0) {
                original = sql.substr(14, sql.find("] (") - 14);
                copy = "RoundTrip" + std::to_string(copies.size() + 1);
                sql.replace(13, original.size() + 2, "[" + copy + "]");
                copies.emplace_back(original, copy);
            } else if (sql.rfind("CREATE ", 0) == 0 && sql.find(" INDEX ") != std::string::npos && !original.empty()) {
                size_t on = sql.find(" ON [" + original + "] ");
                if (on == std::string::npos) continue;
                sql.replace(on + 4, original.size() + 2, "[" + copy + "]");
            } else {
                continue;  // relationships, views and procedures name the originals
            }
            SCOPED_TRACE(sql);
            run(*db, sql);
        }
        for (const auto& [from, to] : copies) {
            SCOPED_TRACE(from);
            const std::string copyRows = "INSERT INTO [" + to + "] SELECT * FROM [" + from + "]";
            if (const char* refused = knownRefusal(GetParam())) {
                EXPECT_NE(qrnl::ddltest::refusal(*db, copyRows).find(refused), std::string::npos);
                EXPECT_TRUE(rowsOf(*db, to).empty());
                continue;
            }
            run(*db, copyRows);
            EXPECT_EQ(rowsOf(*db, to), rowsOf(*db, from));
        }
        EXPECT_EQ(qrnl::writetest::checkProblems(*db), "");
    }
    EXPECT_EQ(qrnl::writetest::runQrnlCheck(path), "OK");
    EXPECT_ORACLES_ACCEPT(path);
    std::filesystem::remove_all(std::filesystem::path(path).parent_path());
}

INSTANTIATE_TEST_SUITE_P(Files, SchemaRoundTrip, ::testing::ValuesIn(qrnl::testdata::mdbFilesOrPlaceholder()),
                         qrnl::testdata::fileParamName);

}  // namespace
