// The English texts the command line shows for the engine's Japanese messages: every message
// literal in the engine's sources has one, and messages as the engine builds them come out in
// English with their names and numbers carried over.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "cli/engine_message_english.h"
#include "jet/expr/sql_errors.h"
#include "jet/index/index_errors.h"
#include "jet/write/row_rules_errors.h"
#include "qrnl_process.h"
#include "testdata_helpers.h"

namespace {

namespace fs = std::filesystem;

// Sources whose Japanese literals are data (era names, weekday names, sort weights), not messages.
const std::set<std::string> kDataFiles = {"expr/datetime.cpp", "expr/format_date.cpp", "expr/format.cpp",
                                          "index/japanese_kanji_weights.cpp"};

bool nonAscii(const std::string& s) {
    for (unsigned char c : s)
        if (c >= 0x80) return true;
    return false;
}

std::string unescaped(const std::string& literal) {
    std::string out;
    for (size_t i = 0; i < literal.size(); ++i) {
        if (literal[i] != '\\' || i + 1 == literal.size()) {
            out += literal[i];
            continue;
        }
        char c = literal[++i];
        out += c == 'n' ? '\n' : c == 't' ? '\t' : c;
    }
    return out;
}

// The string literals of a C++ source, comments and character literals left out.
std::vector<std::string> stringLiterals(const std::string& s) {
    std::vector<std::string> out;
    for (size_t i = 0; i < s.size();) {
        if (s.compare(i, 2, "//") == 0) {
            i = s.find('\n', i);
            if (i == std::string::npos) break;
        } else if (s.compare(i, 2, "/*") == 0) {
            i = s.find("*/", i);
            if (i == std::string::npos) break;
            i += 2;
        } else if (s[i] == '\'' || s[i] == '"') {
            const char quote = s[i];
            size_t j = i + 1;
            while (j < s.size() && s[j] != quote) j += s[j] == '\\' ? 2 : 1;
            if (quote == '"') out.push_back(unescaped(s.substr(i + 1, j - i - 1)));
            i = j + 1;
        } else {
            ++i;
        }
    }
    return out;
}

// The fixed parts of a template or literal, between its "{}" holes.
std::vector<std::string> pieces(std::string text) {
    // The rule messages mark their holes with '|'.
    for (size_t at; (at = text.find("'|'")) != std::string::npos;) text.replace(at, 3, "'{}'");
    std::vector<std::string> out;
    size_t from = 0;
    for (size_t hole; (hole = text.find("{}", from)) != std::string::npos; from = hole + 2)
        out.push_back(text.substr(from, hole - from));
    out.push_back(text.substr(from));
    return out;
}

TEST(EngineEnglish, EveryEngineMessageHasAnEnglishText) {
    std::vector<std::string> templatePieces;
    for (const auto& m : qrnl::engineMessages())
        for (const auto& p : pieces(m.japanese)) templatePieces.push_back(p);
    const fs::path engine = fs::path(QRNL_SOURCE_DIR) / "src" / "jet";
    std::string missing;
    size_t literals = 0;
    for (const auto& entry : fs::recursive_directory_iterator(engine)) {
        const std::string ext = entry.path().extension().string();
        if (ext != ".cpp" && ext != ".h") continue;
        const std::string relative = entry.path().lexically_relative(engine).generic_string();
        if (kDataFiles.count(relative)) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        for (const std::string& literal : stringLiterals(text.str())) {
            if (!nonAscii(literal)) continue;
            ++literals;
            for (const std::string& piece : pieces(literal)) {
                bool found = piece.empty();
                for (size_t i = 0; i < templatePieces.size() && !found; ++i)
                    found = templatePieces[i].find(piece) != std::string::npos;
                if (!found) missing += relative + ": \"" + piece + "\"\n";
            }
        }
    }
    EXPECT_GT(literals, 300u) << "the scan found too few messages: has the engine moved?";
    EXPECT_EQ(missing, "") << "engine messages without an English text in src/cli/engine_message_table.inc:\n"
                           << missing;
}

TEST(EngineEnglish, EnglishTextsTakeEveryValue) {
    for (const auto& m : qrnl::engineMessages()) {
        SCOPED_TRACE(m.japanese);
        size_t holes = pieces(m.japanese).size() - 1;
        size_t taken = 0, highest = 0;
        bool numbered = false;
        const std::string english = m.english;
        for (size_t at = english.find('{'); at != std::string::npos; at = english.find('{', at + 1)) {
            std::string hole = english.substr(at + 1, english.find('}', at) - at - 1);
            ++taken;
            if (!hole.empty() && hole.back() == 't') hole.pop_back();
            if (!hole.empty()) {
                numbered = true;
                highest = std::max<size_t>(highest, std::stoul(hole) + 1);
            }
        }
        EXPECT_EQ(numbered ? highest : taken, holes) << m.english;
        // No Japanese left in the English text but the characters it speaks about.
        EXPECT_EQ(english.find("。"), std::string::npos) << m.english;
        EXPECT_EQ(english.find("の"), std::string::npos) << m.english;
    }
}

struct EnglishCase {
    std::string japanese;
    std::string english;
};

TEST(EngineEnglish, MessagesAsTheEngineBuildsThem) {
    using jet::sql::SyntaxContext;
    const EnglishCase cases[] = {
        {jet::sql::noSuchTableError("受注").description,
         "The Microsoft Jet database engine cannot find the input table or query '受注'. Make sure it exists and "
         "that its name is spelled correctly."},
        // Our hint after Jet's words, with the expected word in English too.
        {jet::sql::syntaxError(SyntaxContext::From, "SELECT * FROM", 13, "テーブル名").description,
         "Syntax error in FROM clause. (at the end of the statement: a table name expected)"},
        {jet::sql::syntaxError(SyntaxContext::OrderBy, "SELECT a FROM t ORDER BY ,", 25, "").description,
         "Syntax error in ORDER BY clause. (at character 26)"},
        // Values reordered where English wants them so.
        {jet::sql::unknownFunctionError("Foo", "Foo(1)").description, "Undefined function 'Foo' in expression 'Foo(1)'."},
        {jet::ruleError(jet::RuleError::RequiredField, {"氏名"}).description,
         "The field '氏名' cannot contain a Null value because the Required property for this field is set to True. "
         "Enter a value in this field."},
        // A cause passed on inside another message.
        {jet::indexNotMaintainableError("t", "ix", "並べ替え順序 2052 は未対応です").description,
         "Table 't' cannot be written because its index 'ix' cannot be kept correct (sort order 2052 is not supported)."},
        {"社員: " + jet::nullKeyError().description,
         "社員: Index or primary key cannot contain a Null value."},
        {"まだ誰も書いていない文", "まだ誰も書いていない文"},
        {"plain text", "plain text"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.japanese);
        EXPECT_EQ(qrnl::englishOf(c.japanese), c.english);
    }
}

TEST(EngineEnglish, CommandLineFollowsTheLocale) {
    QRNL_REQUIRE_TESTDATA("mdb/jet4/empty2000.mdb");
    if (!fs::exists(qrnl_process::binary())) GTEST_SKIP() << "qrnl is not built";
    const std::string file = qrnl::testdata::copyToTemp("mdb/jet4/empty2000.mdb");
    const std::string sql = "sql " + qrnl_process::quoted(file) + " \"SELECT * FROM nowhere\"";
    auto english = qrnl_process::runSplit(sql, "LC_ALL= LC_MESSAGES= LANG=en_US.UTF-8");
    EXPECT_EQ(english.status, 1);
    EXPECT_EQ(english.err,
              "qrnl: The Microsoft Jet database engine cannot find the input table or query 'nowhere'. Make sure it "
              "exists and that its name is spelled correctly.\n");
    auto japanese = qrnl_process::runSplit(sql, "LC_ALL= LC_MESSAGES= LANG=ja_JP.UTF-8");
    EXPECT_EQ(japanese.err, "qrnl: " + jet::sql::noSuchTableError("nowhere").description + "\n");
    auto shell = qrnl_process::runWithInput("shell " + qrnl_process::quoted(file), "SELECT 1 FROM;\n",
                                            "LC_ALL= LC_MESSAGES= LANG=en_US.UTF-8");
    EXPECT_EQ(shell.err.rfind("qrnl: line 1: Syntax error in FROM clause.", 0), 0u) << shell.err;
}

}  // namespace
