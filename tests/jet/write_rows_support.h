#pragma once
// Shared by the row-store tests: sample values for every column type, reading a table back with
// row locations, the structural check `qrnl check` runs, and mdb-export as an independent reader.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "jet/check/table_index_check.h"
#include "cli/csv_format.h"
#include "jet/catalog/database.h"
#include "jet/write/table_writer.h"
#include "testdata_helpers.h"

namespace qrnl::writetest {

using Row = std::vector<jet::Value>;
// Rows by location, as compared after a change.
using RowsByLocation = std::map<std::pair<uint32_t, uint16_t>, Row>;

inline std::unique_ptr<jet::Database> openWritable(const std::string& path) {
    auto db = jet::Database::open(path, "", jet::OpenMode::ReadWrite);
    if (!db.isOk()) ADD_FAILURE() << path << ": " << db.error().description;
    return db.isOk() ? std::move(*db) : nullptr;
}

inline RowsByLocation readRows(jet::Database& db, const std::string& table) {
    RowsByLocation rows;
    auto def = db.tableDef(table);
    if (!def.isOk()) {
        ADD_FAILURE() << def.error().description;
        return rows;
    }
    auto cursor = db.openCursor(*def);
    while (cursor.next()) rows[{cursor.location().page, cursor.location().row}] = cursor.values();
    if (!cursor.status()) ADD_FAILURE() << table << ": " << cursor.status().error().description;
    return rows;
}

// Text that fits `column`: Japanese when asked for and the file can store it.
inline std::string sampleText(const jet::Database& db, const jet::ColumnDef& column, int seed, size_t chars,
                              bool wantJapanese) {
    bool japanese = wantJapanese && (db.format().version == jet::JetVersion::Jet4 || db.codec().codePage() == 932);
    const std::vector<std::string> unit = japanese
        ? std::vector<std::string>{"日", "本", "語", "の", "テ", "キ", "ス", "ト", "・", "ｶ", "ﾅ", " "}
        : std::vector<std::string>{"T", "e", "x", "t", " ", "w", "o", "r", "d", "s", " "};
    std::vector<std::string> chosen;
    for (char c : std::to_string(seed) + ":") chosen.push_back(std::string(1, c));
    for (size_t i = 0; chosen.size() < chars; ++i) chosen.push_back(unit[i % unit.size()]);
    chosen.resize(std::min(chosen.size(), chars));
    auto join = [&] {
        std::string t;
        for (const auto& c : chosen) t += c;
        return t;
    };
    std::string s = join();
    // Shrink to the column's size in stored bytes.
    while (column.type != jet::ColumnType::Memo && !chosen.empty() && db.codec().encode(s).size() > column.length) {
        chosen.pop_back();
        s = join();
    }
    return s;
}

// A value of the column's type; `longSize` sets the size of Memo (characters) and OLE (bytes).
inline jet::Value sampleValue(const jet::Database& db, const jet::ColumnDef& c, int seed, size_t longSize,
                              bool japanese) {
    using jet::ColumnType;
    using jet::Value;
    switch (c.type) {
        case ColumnType::Boolean: return Value::boolean(seed % 2 == 1);
        case ColumnType::Byte: return Value::byte(uint8_t(seed * 3));
        case ColumnType::Integer: return Value::integer(int16_t(seed * 7 - 100));
        case ColumnType::Long: return c.isAutoNumber() ? Value() : Value::longInt(seed * 1000 + 7);
        case ColumnType::Currency: return Value::currency(int64_t(seed) * 123456);
        case ColumnType::Single: return Value::single(float(seed) + 0.25f);
        case ColumnType::Double: return Value::dbl(seed * 1.125 - 3);
        case ColumnType::DateTime: return Value::dateTime(40000.5 + seed);
        case ColumnType::Guid: {
            if (c.isAutoGuid()) return Value();
            jet::GuidValue g;
            for (size_t i = 0; i < g.bytes.size(); ++i) g.bytes[i] = uint8_t(seed + int(i));
            return Value::guid(g);
        }
        case ColumnType::Numeric: {
            jet::DecimalValue d;
            d.negative = seed % 3 == 0;
            d.magnitude = unsigned(seed) * 37u + 5u;
            d.scale = c.scale;
            return Value::decimal(d);
        }
        case ColumnType::Binary: return Value::binary(jet::Bytes(std::min<size_t>(c.length, 6), uint8_t(seed)));
        case ColumnType::Text: return Value::text(sampleText(db, c, seed, 8, japanese));
        case ColumnType::Memo: return Value::text(sampleText(db, c, seed, longSize, japanese));
        case ColumnType::OLE: {
            jet::Bytes b(longSize);
            for (size_t i = 0; i < b.size(); ++i) b[i] = uint8_t(i * 31 + seed);
            return Value::binary(b);
        }
        default: return Value();
    }
}

// Japanese text only where asked: an index in a sort order other than Japanese cannot hold it.
inline Row sampleRow(const jet::Database& db, const jet::TableDef& t, int seed, size_t longSize, bool japanese = false) {
    Row row;
    for (const auto& c : t.columns) row.push_back(sampleValue(db, c, seed, longSize, japanese));
    return row;
}

// What `qrnl check` verifies of each table: rows and long values readable, every index true,
// the row count kept; empty when all is well.
inline std::string checkProblems(jet::Database& db) {
    std::string problems;
    for (const jet::CatalogEntry* e : db.catalog().tables(true)) {
        auto def = db.tableDef(e->name);
        if (!def.isOk()) {
            problems += e->name + ": " + def.error().description + "\n";
            continue;
        }
        auto result = jet::index::checkTable(db, *def, true);
        if (!result.isOk()) {
            problems += e->name + ": " + result.error().description + "\n";
            continue;
        }
        if (!e->isSystem() && result->rows != def->rowCount)
            problems += e->name + ": " + std::to_string(result->rows) + " rows, definition says " +
                        std::to_string(def->rowCount) + "\n";
        for (const auto& ix : result->indexes)
            for (const auto& p : ix.problems) problems += e->name + " [" + ix.name + "]: " + p + "\n";
    }
    return problems;
}

// `qrnl check` itself, when the binary is built beside the tests; nullopt-like "skipped" otherwise.
inline std::string runQrnlCheck(const std::string& path, const std::string& password = "") {
#ifdef QRNL_BINARY_DIR
    std::string exe = std::string(QRNL_BINARY_DIR) + "/src/qrnl";
    if (std::system(("test -x '" + exe + "'").c_str()) != 0) return "skipped";
    std::string out;
    std::string options = password.empty() ? "" : " --password '" + password + "'";
    FILE* p = popen((exe + " check '" + path + "'" + options + " 2>&1").c_str(), "r");
    char buf[4096];
    size_t n;
    while (p && (n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    int rc = p ? pclose(p) : -1;
    return rc == 0 ? "OK" : out;
#else
    (void)path;
    (void)password;
    return "skipped";
#endif
}

inline bool haveMdbTools() { return std::system("command -v mdb-export >/dev/null 2>&1") == 0; }

inline std::string runCommand(const std::string& command) {
    std::string out;
    FILE* p = popen(command.c_str(), "r");
    char buf[65536];
    size_t n;
    while (p && (n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    if (p) pclose(p);
    return out;
}

// CSV records as lists of cells; a cell keeps whether it was quoted (mdb-export and we both quote
// text and leave Null bare).
inline std::vector<std::vector<std::string>> parseCsv(const std::string& s) {
    std::vector<std::vector<std::string>> records(1);
    std::string cell;
    bool quoted = false, inQuotes = false;
    auto endCell = [&] {
        records.back().push_back((quoted ? "\"" : "") + cell);
        cell.clear();
        quoted = false;
    };
    for (size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        if (inQuotes) {
            if (c == '"' && i + 1 < s.size() && s[i + 1] == '"') cell += s[++i];
            else if (c == '"') inQuotes = false;
            else cell += c;
        } else if (c == '"') {
            inQuotes = quoted = true;
        } else if (c == ',') {
            endCell();
        } else if (c == '\n') {
            endCell();
            records.emplace_back();
        } else if (c != '\r') {
            cell += c;
        }
    }
    if (!cell.empty() || quoted) endCell();
    if (records.back().empty()) records.pop_back();
    return records;
}

// Quoting aside (mdb-export quotes dates, we do not), equal, or equal numbers.
inline bool sameCell(std::string a, std::string b) {
    if (!a.empty() && a[0] == '"') a.erase(0, 1);
    if (!b.empty() && b[0] == '"') b.erase(0, 1);
    if (a == b) return true;
    // With -b hex, mdb-export prints a GUID as the hex of its text, and that text lacks its last
    // dash.
    if (!a.empty() && a[0] == '{' && b.size() % 2 == 0 && b.find_first_not_of("0123456789ABCDEF") == std::string::npos) {
        std::string text;
        for (size_t i = 0; i + 1 < b.size(); i += 2) text += char(std::stoi(b.substr(i, 2), nullptr, 16));
        std::erase(text, '-');
        std::erase(a, '-');
        if (text == a) return true;
    }
    char* ea = nullptr;
    char* eb = nullptr;
    double x = std::strtod(a.c_str(), &ea), y = std::strtod(b.c_str(), &eb);
    if (a.empty() || b.empty() || *ea || *eb) return false;
    return std::fabs(x - y) <= 1e-6 * std::max({1.0, std::fabs(x), std::fabs(y)});
}

// Where mdb-export's reading of the table differs from ours; empty when they agree cell for cell.
inline std::string mdbExportDifference(jet::Database& db, const std::string& path, const std::string& table) {
    auto def = db.tableDef(table);
    if (!def.isOk()) return def.error().description;
    std::string ours;
    std::vector<std::string> names;
    for (const auto& c : def->columns) names.push_back(c.name);
    jet::csv::appendHeader(ours, names);
    auto cursor = db.openCursor(*def);
    while (cursor.next()) jet::csv::appendRecord(ours, cursor.values());
    std::string theirs = runCommand("mdb-export -T '%Y-%m-%d %H:%M:%S' -D '%Y-%m-%d %H:%M:%S' -b hex '" + path + "' '" +
                                    table + "'");
    auto a = parseCsv(ours), b = parseCsv(theirs);
    if (a.size() != b.size())
        return table + ": " + std::to_string(a.size()) + " records here, " + std::to_string(b.size()) + " in mdb-export";
    for (size_t r = 0; r < a.size(); ++r) {
        if (a[r].size() != b[r].size()) return table + ": record " + std::to_string(r) + " has a different cell count";
        for (size_t c = 0; c < a[r].size(); ++c) {
            // mdb-export prints a zero-length text like a Null.
            if (a[r][c] == "\"" && b[r][c].empty()) continue;
            if (!sameCell(a[r][c], b[r][c]))
                return table + ": record " + std::to_string(r) + " column " + names[c] + ": [" + a[r][c].substr(0, 80) +
                       "] vs mdb-export [" + b[r][c].substr(0, 80) + "]";
        }
    }
    return "";
}

}  // namespace qrnl::writetest
