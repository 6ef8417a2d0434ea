// Our reading of every test database against mdbtools, an independent reader of the format:
// the table list must equal `mdb-tables -1`, and every table's rows must equal `mdb-export`'s cell
// for cell once number and date spellings are normalised.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "cli/csv_format.h"
#include "jet/catalog/database.h"
#include "testdata_helpers.h"

namespace {

bool haveMdbTools() { return std::system("command -v mdb-export >/dev/null 2>&1") == 0; }

std::string shellQuote(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

std::string run(const std::string& command) {
    std::string out;
    FILE* p = popen(command.c_str(), "r");
    if (!p) return out;
    char buf[65536];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
    return out;
}

struct Field {
    std::string text;
    bool quoted = false;
};
using Record = std::vector<Field>;

// RFC 4180 reader for both outputs (mdbtools ends lines with LF, we with CRLF).
std::vector<Record> parseCsv(const std::string& s) {
    std::vector<Record> records;
    Record rec;
    Field f;
    size_t i = 0;
    auto endField = [&] {
        rec.push_back(f);
        f = Field();
    };
    while (i < s.size()) {
        char c = s[i];
        if (c == '"' && f.text.empty() && !f.quoted) {
            f.quoted = true;
            ++i;
            while (i < s.size()) {
                if (s[i] == '"' && i + 1 < s.size() && s[i + 1] == '"') {
                    f.text += '"';
                    i += 2;
                } else if (s[i] == '"') {
                    ++i;
                    break;
                } else {
                    f.text += s[i++];
                }
            }
        } else if (c == ',') {
            endField();
            ++i;
        } else if (c == '\r' && i + 1 < s.size() && s[i + 1] == '\n') {
            ++i;
        } else if (c == '\n') {
            endField();
            records.push_back(rec);
            rec.clear();
            ++i;
        } else {
            f.text += c;
            ++i;
        }
    }
    if (!rec.empty() || !f.text.empty()) {
        endField();
        records.push_back(rec);
    }
    return records;
}

std::optional<double> number(const std::string& s) {
    if (s.empty()) return std::nullopt;
    char* end = nullptr;
    double d = std::strtod(s.c_str(), &end);
    if (end != s.c_str() + s.size()) return std::nullopt;
    return d;
}

// mdbtools prints doubles with a limited number of digits and floats through double; we print the
// shortest exact forms. Equal within what the shorter spelling can carry.
bool sameCell(const Field& ours, const Field& theirs) {
    if (ours.text == theirs.text) return true;
    auto a = number(ours.text), b = number(theirs.text);
    if (a && b) return std::fabs(*a - *b) <= 1e-6 * std::max({1.0, std::fabs(*a), std::fabs(*b)});
    return false;
}

std::string joined(const Record& r) {
    std::string s;
    for (const auto& f : r) s += (f.quoted ? "\"" + f.text + "\"" : f.text) + "|";
    return s;
}

std::string passwordFor(const std::string& rel) { return rel.find("password") != std::string::npos ? "password" : ""; }

class MdbToolsAgreement : public ::testing::TestWithParam<std::string> {};

TEST_P(MdbToolsAgreement, TableListMatchesMdbTables) {
    if (GetParam() == "(no test data)") GTEST_SKIP() << "no test databases under " << qrnl::testdata::root();
    if (!haveMdbTools()) GTEST_SKIP() << "mdbtools (mdb-tables) is not installed";
    const std::string rel = GetParam();
    auto db = jet::Database::open(qrnl::testdata::path(rel), passwordFor(rel));
    ASSERT_TRUE(db.isOk()) << db.error().description;
    std::string ours;
    for (const auto* t : (*db)->catalog().tables()) ours += t->name + "\n";
    EXPECT_EQ(ours, run("mdb-tables -1 " + shellQuote(qrnl::testdata::path(rel))));
}

TEST_P(MdbToolsAgreement, EveryTableExportsLikeMdbExport) {
    if (GetParam() == "(no test data)") GTEST_SKIP() << "no test databases under " << qrnl::testdata::root();
    if (!haveMdbTools()) GTEST_SKIP() << "mdbtools (mdb-export) is not installed";
    const std::string rel = GetParam();
    auto db = jet::Database::open(qrnl::testdata::path(rel), passwordFor(rel));
    ASSERT_TRUE(db.isOk()) << db.error().description;
    for (const auto* entry : (*db)->catalog().tables()) {
        SCOPED_TRACE(rel + " / " + entry->name);
        auto def = (*db)->tableDef(entry->name);
        ASSERT_TRUE(def.isOk()) << def.error().description;
        std::string csv;
        std::vector<std::string> names;
        for (const auto& c : def->columns) names.push_back(c.name);
        jet::csv::appendHeader(csv, names);
        auto cursor = (*db)->openCursor(*def);
        size_t rows = 0;
        while (cursor.next()) {
            jet::csv::appendRecord(csv, cursor.values());
            ++rows;
        }
        ASSERT_TRUE(cursor.status()) << cursor.status().error().description;
        EXPECT_EQ(rows, def->rowCount);

        std::string theirs = run("mdb-export -T '%Y-%m-%d %H:%M:%S' -D '%Y-%m-%d %H:%M:%S' -b hex " +
                                 shellQuote(qrnl::testdata::path(rel)) + " " + shellQuote(entry->name));
        auto a = parseCsv(csv), b = parseCsv(theirs);
        ASSERT_EQ(a.size(), b.size());
        ASSERT_FALSE(a.empty());
        EXPECT_EQ(joined(a[0]), joined(b[0]));  // header
        for (size_t r = 1; r < a.size(); ++r) {
            ASSERT_EQ(a[r].size(), b[r].size()) << "row " << r;
            for (size_t c = 0; c < a[r].size(); ++c) {
                const Field& x = a[r][c];
                const Field& y = b[r][c];
                bool oursNull = x.text.empty() && !x.quoted;
                bool theirsNull = y.text.empty() && !y.quoted;
                // mdb-export writes nothing for any zero-length value, so a zero-length text looks
                // like NULL there; ZeroLengthTextIsNotNull shows the row really holds "".
                bool zeroLengthText = x.quoted && x.text.empty() && theirsNull;
                if (!zeroLengthText) {
                    EXPECT_EQ(oursNull, theirsNull) << "row " << r << " column " << names[c];
                }
                EXPECT_TRUE(sameCell(x, y)) << "row " << r << " column " << names[c] << ": ours [" << x.text
                                            << "] mdbtools [" << y.text << "]";
            }
        }
    }
}

TEST(MdbToolsDisagreement, ZeroLengthTextIsNotNull) {
    const std::string rel = "mdb/japanese/ymgw0867_nhbr_ocr_NHBR.mdb";
    QRNL_REQUIRE_TESTDATA(rel);
    auto db = jet::Database::open(qrnl::testdata::path(rel));
    ASSERT_TRUE(db.isOk()) << db.error().description;
    auto def = (*db)->tableDef("出荷基準設定");
    ASSERT_TRUE(def.isOk()) << def.error().description;
    int column = def->findColumn("大瓶条件6C");
    ASSERT_GE(column, 0);
    auto cursor = (*db)->openCursor(*def);
    ASSERT_TRUE(cursor.next());
    // The null mask marks the column as present and its variable-length slot is empty: Access
    // stored a zero-length string, which is not NULL.
    EXPECT_EQ(cursor.values()[size_t(column)], jet::Value::text(""));
}

INSTANTIATE_TEST_SUITE_P(RealFiles, MdbToolsAgreement, ::testing::ValuesIn(qrnl::testdata::mdbFilesOrPlaceholder()),
                         qrnl::testdata::fileParamName);

}  // namespace
