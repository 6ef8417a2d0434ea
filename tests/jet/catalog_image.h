#pragma once
// What a database holds beside its tables' rows, as text for comparing before and after a
// compaction: every MSysObjects row (name, type, flags, owner, dates, parent's name and every
// long value's bytes), every permission entry, and every row of every other system table. Ids
// are shown as the objects they name, since a copy may give a table another id.
#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "jet/catalog/database.h"
#include "jet/catalog/stored_query_table_rows.h"
#include "jet/expr/conversions.h"

namespace qrnl::compacttest {

inline std::string cellImage(const jet::Value& v) {
    if (v.kind() != jet::ValueKind::Binary) return v.isNull() ? "Null" : jet::sql::toText(v);
    std::string hex = "0x";
    char byte[3];
    for (uint8_t b : v.asBinary()) {
        std::snprintf(byte, sizeof byte, "%02X", b);
        hex += byte;
    }
    return hex;
}

// The columns of system tables that hold an MSysObjects id.
inline bool namesAnObject(const std::string& table, const std::string& column) {
    static const std::set<std::pair<std::string, std::string>> kColumns = {
        {"MSysObjects", "Id"},          {"MSysObjects", "ParentId"},
        {"MSysACEs", "ObjectId"},       {"MSysQueries", "ObjectId"},
        {"MSysNavPaneObjectIDs", "Id"}, {"MSysNavPaneGroupToObjects", "ObjectID"},
        {"MSysNavPaneGroups", "ObjectID"}};
    return kColumns.count({table, column}) != 0;
}

// "Error: …" when the file cannot be read.
inline std::string catalogImage(const std::string& path, const std::string& password = "") {
    auto db = jet::Database::open(path, password);
    if (!db.isOk()) return "Error: " + db.error().description;
    const jet::Catalog& catalog = (*db)->catalog();
    auto objectName = [&](int64_t id) -> std::string {
        const jet::CatalogEntry* e = catalog.findById(int32_t(id));
        if (!e) return "#" + std::to_string(id);
        const jet::CatalogEntry* parent = catalog.findById(e->parentId);
        return (parent ? parent->name : "#" + std::to_string(e->parentId)) + "/" + e->name + ":" +
               std::to_string(e->type);
    };
    std::string image;
    for (const jet::CatalogEntry* t : catalog.tables(true)) {
        if (!t->isSystem()) continue;
        auto rows = jet::readSystemTableRows((*db)->context(), catalog, t->name);
        if (!rows.isOk()) return "Error: " + rows.error().description;
        std::vector<std::string> lines;
        for (const auto& row : rows->rows) {
            std::string line;
            for (size_t c = 0; c < row.size(); ++c) {
                const std::string& column = rows->columns[c];
                const auto id = jet::cellInteger(row, int(c));
                line += column + "=" + (namesAnObject(t->name, column) && id ? objectName(*id) : cellImage(row[c])) + " ";
            }
            lines.push_back(line);
        }
        std::sort(lines.begin(), lines.end());
        image += "== " + t->name + "\n";
        for (const auto& line : lines) image += line + "\n";
    }
    return image;
}

// The first line where `actual` and `expected` part, both ways shown; "" when they are the same.
inline std::string firstDifference(const std::string& actual, const std::string& expected) {
    size_t at = 0;
    while (at < actual.size() && at < expected.size() && actual[at] == expected[at]) ++at;
    if (at == actual.size() && at == expected.size()) return "";
    size_t from = actual.rfind('\n', at == 0 ? 0 : at - 1);
    from = from == std::string::npos ? 0 : from + 1;
    auto line = [&](const std::string& s) { return s.substr(from, std::min<size_t>(s.find('\n', from) - from, 400)); };
    return "is:        " + line(actual) + "\nshould be: " + line(expected);
}

}  // namespace qrnl::compacttest
