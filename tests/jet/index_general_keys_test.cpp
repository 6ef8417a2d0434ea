// Text index keys of the Latin "General" sort orders beyond Latin-1: a case per Unicode block against
// the keys the per-character code lists give, every key stored in the test files made again, and rows
// of each block inserted, changed and deleted through `qrnl sql` in Jet 3 and Jet 4 copies, then read
// by `qrnl check`, mdb-export and Jackcess (jk verify).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "jet/index/key_codec.h"
#include "jet/support/hex_bytes.h"
#include "jet/check/table_index_check.h"
#include "jet/catalog/database.h"
#include "qrnl_process.h"
#include "testdata_helpers.h"

using namespace jet;
using namespace jet::index;

namespace {

using qrnl::testing::hexBytes;

KeyColumn textColumn(TextSortOrder order) {
    KeyColumn c;
    c.type = ColumnType::Text;
    c.sortOrder = order;
    return c;
}

std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

bool haveCommand(const std::string& name) { return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0; }

std::string shellOutput(const std::string& command, int* status) {
    std::string out;
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return out;
    char buf[4096];
    while (size_t n = std::fread(buf, 1, sizeof buf, pipe)) out.append(buf, n);
    const int raw = ::pclose(pipe);
    *status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return out;
}

std::filesystem::path jackcessVerifier() { return qrnl::testdata::root().parent_path() / "tools" / "jackcess" / "jk"; }

}  // namespace

// The expected keys are the ones the per-character code lists give (Jackcess builds the same).
TEST(GeneralKeys, CharactersOfEveryBlockGetTheKeysOfTheCodeLists) {
    struct Case {
        TextSortOrder order;
        const char* text;
        const char* expected;
    };
    constexpr auto legacy = TextSortOrder::GeneralLegacy;
    constexpr auto v2010 = TextSortOrder::General2010;
    constexpr auto jet3 = TextSortOrder::General97;
    const Case cases[] = {
        // Jet 3 holds Windows-1252 only: keys as Access wrote them in a Jet 3 file with a row for every
        // byte (Jackcess's testIndexCodesV1997.mdb)
        {jet3, "a€a", "7F60106000"},
        {jet3, "aŠa", "7F60766002A0"},
        {jet3, "a\u0081a", "7F60106000"},  // a byte Windows-1252 leaves undefined
        {legacy, "Tōkyō", "7F6D645C766401021702021700"},                                // Latin Extended-A
        {legacy, "Ελλάδα", "7F791079167916790C790F790C010202020500"},                 // Greek
        {legacy, "Москва", "7F79437946794979407931792F0100"},                         // Cyrillic
        {legacy, "“Ann’s”", "7F2B3B4A62622B386B2B3C0100"},                            // curly quotes
        {legacy, "a–b—c", "7F4A4C4D01010101800B0689800F068B00"},                      // dashes: unprintable
        {legacy, "€5", "7F35A1400100"},                                               // currency symbols
        {legacy, "日本", "7FB756B8A90100"},                                            // CJK ideographs
        {legacy, "がぁア", "7F7F0A7F027F0201030101B8FF0280FF8000"},                    // kana: voiced, small
        {legacy, "ｶﾞ", "7F7F0A01030101FF0280FF8000"},                                 // half-width kana
        {legacy, "한국", "7FAB7582720100"},                                            // Hangul
        {legacy, "x😀", "7F75B03FB6FC01023F3F00"},                                     // surrogates
        {legacy, "a\u200Db", "7F4A4C0100"},                                           // ignored
        {legacy, "e\u0301", "7F51010E00"},                                            // combining: as 'é'
        {legacy, "\u0308aü", "7F4A6F0111021300"},                                     // combining, nothing before
        {v2010, "Tōkyō", "7F0E990E7C0E360EA70E7C01021702021700"},
        {v2010, "Ελλάδα", "7F0F0A0F160F160F020F080F02010202020500"},
        {v2010, "Москва", "7F103810481053102E100810020100"},
        {v2010, "“Ann’s”", "7F077D0E020E700E70077A0E91077E0100"},
        {v2010, "a–b—c", "7F0E020E090E0A01010101800B0689800F069000"},
        {v2010, "€5", "7F07A90D1D0100"},
        {v2010, "日本", "7FFDFF547FFDFF55C80100"},
        {v2010, "がぁア", "7F7F0A7F027F0201030101B8FF0280FF8000"},
        {v2010, "한국", "7FEA4CC1730100"},
        {v2010, "x😀", "7F0EA6B03FB6FC01023F3F00"},
        {v2010, "a\u00ADb", "7F0E020E090100"},                                       // soft hyphen: ignored
        {v2010, "e\u0301", "7F0E21010E00"},
    };
    for (const auto& c : cases) {
        Bytes key;
        Status s = appendKeyColumn(key, textColumn(c.order), Value::text(c.text));
        ASSERT_TRUE(s) << c.text << ": " << s.error().description;
        EXPECT_EQ(key, hexBytes(c.expected)) << c.text << (c.order == legacy ? " (2000-2007)" : " (2010)");
    }
    // Descending: every section inverted, kana sizes and unprintable positions included.
    KeyColumn descending = textColumn(legacy);
    descending.ascending = false;
    Bytes key;
    ASSERT_TRUE(appendKeyColumn(key, descending, Value::text("がぁ-xé")));
    EXPECT_EQ(key, hexBytes("8080F580FD8AAEFEFCFDFDF1FEFE4700FD7F007F00FE7FF0F97DFF00"));
}

// What no file settles is refused with the character named, not written in a guessed place.
TEST(GeneralKeys, RefusesWithTheCharacterNamed) {
    struct Case {
        TextSortOrder order;
        std::string text;
        const char* named;
    };
    std::string stacked = "a";
    for (int i = 0; i < 22; ++i) stacked += "\u0301";  // 22 acute accents on one letter overflow its code
    const Case cases[] = {
        {TextSortOrder::GeneralLegacy, "Straßäcker", "U+00DF"},
        {TextSortOrder::General2010, "Æé", "U+00C6"},
        {TextSortOrder::GeneralLegacy, stacked, "U+0301"},
    };
    for (const auto& c : cases) {
        Bytes key;
        Status s = appendKeyColumn(key, textColumn(c.order), Value::text(c.text));
        ASSERT_FALSE(s) << c.text;
        EXPECT_EQ(s.error().number, err::NotSupported);
        EXPECT_NE(s.error().description.find(c.named), std::string::npos) << s.error().description;
    }
    Bytes key;
    EXPECT_TRUE(appendKeyColumn(key, textColumn(TextSortOrder::GeneralLegacy), Value::text("Großmärkte")))
        << "with a plain letter between them the accent's place is known (Northwind)";
}

// Every key of every test file is made again from its row, non-Latin-1 text included. The one
// exception is a key in testUnicodeCompV2003 with an accented letter right after 'Æ' and 'ß', which
// is refused (RefusesWithTheCharacterNamed).
TEST(GeneralKeys, EveryStoredKeyIsMadeAgain) {
    const auto files = qrnl::testdata::mdbFiles();
    if (files.empty()) GTEST_SKIP() << "no test data under " << qrnl::testdata::root();
    for (const auto& relative : files) {
        SCOPED_TRACE(relative);
        const std::string password = relative.find("password") != std::string::npos ? "password" : "";
        auto db = Database::open(qrnl::testdata::path(relative), password);
        ASSERT_TRUE(db.isOk()) << db.error().description;
        uint64_t entries = 0, compared = 0;
        for (const CatalogEntry* t : (*db)->catalog().tables(true)) {
            auto def = (*db)->tableDefAt(t->tdefPage(), t->name);
            ASSERT_TRUE(def.isOk()) << t->name;
            auto result = checkTable(**db, *def);
            ASSERT_TRUE(result.isOk()) << t->name << ": " << result.error().description;
            for (const auto& ix : result->indexes) {
                entries += ix.entries;
                compared += ix.keysCompared;
                for (const auto& p : ix.problems) ADD_FAILURE() << t->name << " [" << ix.name << "] " << p;
            }
        }
        const uint64_t refused = relative == "mdb/jet4/testUnicodeCompV2003.mdb" ? 1 : 0;
        EXPECT_EQ(compared + refused, entries);
    }
}

// Rows of each block inserted, changed and deleted through the command line; a refused one leaves
// the file as it was. Then our check, mdbtools and Jackcess all read the result.
class GeneralKeyRoundTrip : public ::testing::Test {
protected:
    struct Plan {
        const char* file;
        const char* table;
        std::vector<std::string> statements;
        std::string refused;                   // a statement that must fail and change nothing
        std::vector<std::string> present;      // texts mdb-export must show afterwards
        std::vector<std::string> gone;         // texts it must not
    };

    void roundTrip(const Plan& plan) {
        QRNL_REQUIRE_TESTDATA(plan.file);
        if (!std::filesystem::exists(qrnl_process::binary())) GTEST_SKIP() << "qrnl is not built";
        const std::string path = qrnl::testdata::copyToTemp(plan.file);
        const std::string file = qrnl_process::quoted(path);
        for (const auto& sql : plan.statements) {
            auto r = qrnl_process::run("sql " + file + " " + qrnl_process::quoted(sql));
            ASSERT_EQ(r.status, 0) << sql << "\n" << r.out;
        }
        const std::string before = fileBytes(path);
        auto refused = qrnl_process::run("sql " + file + " " + qrnl_process::quoted(plan.refused));
        EXPECT_NE(refused.status, 0) << plan.refused;
        EXPECT_EQ(fileBytes(path), before) << "a refused statement changed the file";

        auto check = qrnl_process::run("check " + file);
        EXPECT_EQ(check.status, 0) << check.out;

        if (haveCommand("mdb-export")) {
            int status = -1;
            std::string csv = shellOutput("mdb-export " + file + " " + qrnl_process::quoted(plan.table), &status);
            EXPECT_EQ(status, 0) << csv;
            for (const auto& text : plan.present) EXPECT_NE(csv.find(text), std::string::npos) << text << "\n" << csv;
            for (const auto& text : plan.gone) EXPECT_EQ(csv.find(text), std::string::npos) << text;
        }
        if (std::filesystem::exists(jackcessVerifier()) && haveCommand("java")) {
            int status = -1;
            std::string report = shellOutput(qrnl_process::quoted(jackcessVerifier().string()) + " verify " + file, &status);
            if (report.find("SUMMARY:") == std::string::npos) {
                std::filesystem::remove_all(std::filesystem::path(path).parent_path());
                GTEST_SKIP() << "jk could not run (see its README for the Java libraries it needs):\n" << report;
            }
            EXPECT_EQ(status, 0) << report;
            // Jackcess builds the same keys for these rows: no stored key of ours differs from its own.
            for (const auto& text : plan.present) EXPECT_EQ(report.find("='" + text), std::string::npos) << report;
        }
        std::filesystem::remove_all(std::filesystem::path(path).parent_path());
    }
};

TEST_F(GeneralKeyRoundTrip, Jet4GeneralLegacy) {
    roundTrip({
        "mdb/jet4/northwind.mdb",
        "Customers",
        {
            "INSERT INTO Customers (CustomerID, CompanyName, City) VALUES ('QA001', 'Tōkyō Trading', 'Tōkyō')",
            "INSERT INTO Customers (CustomerID, CompanyName, City) VALUES ('QA002', '日本商事 “株”', 'がぁアｶﾞ')",
            "INSERT INTO Customers (CustomerID, CompanyName, City) VALUES ('QA003', 'Москва–Ελλάς', '한국 €')",
            "INSERT INTO Customers (CustomerID, CompanyName, City) VALUES ('QA004', 'Emoji 😀 Co.', 'Cafe\u0301')",
            "UPDATE Customers SET City = 'Αθήνα', CompanyName = 'Tōkyō — Αθήνα' WHERE CustomerID = 'QA001'",
            "DELETE FROM Customers WHERE CustomerID = 'QA003'",
        },
        "INSERT INTO Customers (CustomerID, CompanyName, City) VALUES ('QA005', 'Straßäcker', 'x')",
        // (mdbtools shows characters beyond the Basic Multilingual Plane as '?': QA004 by its key)
        {"Tōkyō — Αθήνα", "Αθήνα", "日本商事 “株”", "がぁアｶﾞ", "\"QA004\"", "Cafe\u0301"},
        {"Москва–Ελλάς", "한국 €", "Straßäcker"},
    });
}

// Jet 3 keeps text in Windows-1252: its characters beyond Latin-1 are all there is beyond it.
TEST_F(GeneralKeyRoundTrip, Jet3General) {
    roundTrip({
        "mdb/jet3/testV1997.mdb",
        "Table1",
        {
            "INSERT INTO Table1 (A, B) VALUES ('e1', '€5 “Ann’s” a–b—c')",
            "INSERT INTO Table1 (A, B) VALUES ('e2', 'Šœ Ÿ Ångström Œuvre')",
            "INSERT INTO Table1 (A, B) VALUES ('e3', '‰ • … ™')",
            "UPDATE Table1 SET B = 'Žižek ‹›' WHERE A = 'e2'",
            "DELETE FROM Table1 WHERE A = 'e3'",
        },
        "INSERT INTO Table1 (A, B) VALUES ('e4', 'Ωmega')",
        {"€5 “Ann’s” a–b—c", "Žižek ‹›"},
        {"Šœ Ÿ Ångström Œuvre", "‰ • … ™"},
    });
}
