/*
 * Builds relationships from the per-column rows of MSysRelationships and renders one as an ALTER
 * TABLE statement. groupRelationships keeps one Relationship per distinct name, in first-seen
 * order, with a parallel list of pointers to that name's rows. Once all rows are gathered, each
 * list is sorted by column position and checked to run 0..count-1 before the column pairs are
 * copied. foreignKeySql writes the statement whether or not the relationship is enforced.
 */
#include "jet/catalog/relationship.h"

#include <algorithm>

namespace jet {
namespace {

// A Corrupt error naming the relationship and what disagreed.
Error damaged(const std::string& name, const std::string& what) {
    return Error(err::Corrupt, "リレーションシップ " + name + " の定義が壊れています: " + what);
}

std::string bracketed(const std::string& name) { return "[" + name + "]"; }

std::string bracketedList(const std::vector<std::string>& names) {
    std::string list;
    for (const auto& n : names) list += (list.empty() ? "" : ", ") + bracketed(n);
    return list;
}

}  // namespace

Result<std::vector<Relationship>> groupRelationships(const std::vector<RelationshipRow>& rows) {
    std::vector<Relationship> out;
    std::vector<std::vector<const RelationshipRow*>> members;
    for (const auto& row : rows) {
        // Linear search on the exact name. The attributes come from the first row seen under a
        // name; later rows only have their tables checked.
        auto it = std::find_if(out.begin(), out.end(), [&](const Relationship& r) { return r.name == row.name; });
        if (it == out.end()) {
            Relationship r;
            r.name = row.name;
            r.foreignTable = row.foreignTable;
            r.primaryTable = row.primaryTable;
            r.attributes = row.attributes;
            out.push_back(std::move(r));
            members.emplace_back();
            it = out.end() - 1;
        } else if (it->foreignTable != row.foreignTable || it->primaryTable != row.primaryTable) {
            return damaged(row.name, "テーブルが行ごとに違います");
        }
        // `members` runs parallel to `out` by index. It holds pointers into `rows`, valid for this
        // call.
        members[it - out.begin()].push_back(&row);
    }

    for (size_t i = 0; i < out.size(); ++i) {
        auto& rowsOf = members[i];
        std::sort(rowsOf.begin(), rowsOf.end(),
                  [](const RelationshipRow* a, const RelationshipRow* b) { return a->columnIndex < b->columnIndex; });
        for (size_t k = 0; k < rowsOf.size(); ++k) {
            // After sorting, position k must hold column index k, and every row's count must equal
            // the number of rows gathered. Indexes 0,2 fail at k = 1, a repeated 0,0 fails the
            // same way, and three rows each claiming a count of 2 fail at k = 0.
            if (rowsOf[k]->columnIndex != static_cast<int32_t>(k) || rowsOf[k]->columnCount != static_cast<int32_t>(rowsOf.size()))
                return damaged(out[i].name, "列の番号 " + std::to_string(rowsOf[k]->columnIndex) + " / " +
                                                std::to_string(rowsOf[k]->columnCount));
            out[i].foreignColumns.push_back(rowsOf[k]->foreignColumn);
            out[i].primaryColumns.push_back(rowsOf[k]->primaryColumn);
        }
    }
    return out;
}

// Cascade clauses come from the attribute bits; DontEnforce and the join bits leave no trace in
// the text.
std::string foreignKeySql(const Relationship& r) {
    std::string sql = "ALTER TABLE " + bracketed(r.foreignTable) + " ADD CONSTRAINT " + bracketed(r.name) +
                      " FOREIGN KEY (" + bracketedList(r.foreignColumns) + ") REFERENCES " +
                      bracketed(r.primaryTable) + " (" + bracketedList(r.primaryColumns) + ")";
    if (r.cascadeUpdate()) sql += " ON UPDATE CASCADE";
    if (r.cascadeDelete()) sql += " ON DELETE CASCADE";
    return sql;
}

}  // namespace jet
