/*
 * Splits the MSysQueries rows of one query into per-clause lists and writes names the way Access
 * quotes them. sortQueryRows orders rows by their Order key, then files each under its Attribute.
 * The lists point into the caller's vector, which must outlive the returned QueryParts.
 */
#include "jet/catalog/stored_query_parts.h"

#include <algorithm>

namespace jet::stored_query_detail {

QueryParts sortQueryRows(const std::vector<QueryRow>& rows) {
    std::vector<const QueryRow*> ordered;
    ordered.reserve(rows.size());
    for (const auto& r : rows) ordered.push_back(&r);
    // Jet 4 may give rows a binary sort key; rows without one keep the order they were read in.
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const QueryRow* a, const QueryRow* b) { return a->order < b->order; });

    QueryParts parts;
    for (const QueryRow* r : ordered) {
        // Type, options and remote-database rows each have one slot, so when two rows share one of
        // these kinds, the later one in sorted order is kept.
        switch (r->attribute) {
            case query_attr::Type: parts.typeRow = r; break;
            case query_attr::Options: parts.optionsRow = r; break;
            case query_attr::RemoteDb: parts.remoteDbRow = r; break;
            case query_attr::Parameter: parts.parameters.push_back(r); break;
            case query_attr::Table: parts.tables.push_back(r); break;
            case query_attr::Column: parts.columns.push_back(r); break;
            case query_attr::Join: parts.joins.push_back(r); break;
            case query_attr::Where: parts.where.push_back(r); break;
            case query_attr::GroupBy: parts.groupBy.push_back(r); break;
            case query_attr::Having: parts.having.push_back(r); break;
            case query_attr::OrderBy: parts.orderBy.push_back(r); break;
            default: break;  // start/end markers and kinds this rebuild does not need
        }
    }
    return parts;
}

// Every byte of 0x80 and above counts as a letter, so non-ASCII characters never force brackets.
static bool isPlainIdentifierChar(unsigned char c) {
    return c >= 0x80 || c == '_' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') ||
           (c >= 'a' && c <= 'z');
}

std::string sqlName(const std::string& name) {
    if (name.find('[') != std::string::npos) return name;
    // Examples: Orders stays bare, "Order Details" and "1st" get brackets, and an empty name
    // becomes "[]".
    bool plain = !name.empty() && !(name[0] >= '0' && name[0] <= '9') &&
                 std::all_of(name.begin(), name.end(),
                             [](char c) { return isPlainIdentifierChar(static_cast<unsigned char>(c)); });
    return plain ? name : "[" + name + "]";
}

}  // namespace jet::stored_query_detail
