/*
 * Reads MSysRelationships through the system-table row reader, maps each row's named cells onto a
 * RelationshipRow, and hands the rows to groupRelationships.
 */
#include "jet/catalog/relationship_source.h"

namespace jet {

std::vector<RelationshipRow> relationshipRowsOf(const SystemTableRows& t) {
    // Column positions are looked up once, before the loop over rows.
    const int name = t.column("szRelationship"), grbit = t.column("grbit"), ccolumn = t.column("ccolumn"),
              icolumn = t.column("icolumn"), object = t.column("szObject"), column = t.column("szColumn"),
              refObject = t.column("szReferencedObject"), refColumn = t.column("szReferencedColumn");
    std::vector<RelationshipRow> rows;
    for (const auto& r : t.rows) {
        RelationshipRow row;
        row.name = cellText(r, name);
        // Empty integer cells become 0. A missing grbit means no bits (enforced, no cascades). A
        // lone row with no ccolumn gets count 0, which groupRelationships rejects because one row
        // was gathered.
        row.attributes = static_cast<uint32_t>(cellInteger(r, grbit).value_or(0));
        row.columnCount = static_cast<int32_t>(cellInteger(r, ccolumn).value_or(0));
        row.columnIndex = static_cast<int32_t>(cellInteger(r, icolumn).value_or(0));
        row.foreignTable = cellText(r, object);
        row.foreignColumn = cellText(r, column);
        row.primaryTable = cellText(r, refObject);
        row.primaryColumn = cellText(r, refColumn);
        rows.push_back(std::move(row));
    }
    return rows;
}

Result<std::vector<Relationship>> readRelationships(const FileContext& ctx, const Catalog& catalog) {
    auto table = readSystemTableRows(ctx, catalog, "MSysRelationships");
    // A failure reading the table is returned as is, before any grouping.
    if (!table.isOk()) return table.error();
    return groupRelationships(relationshipRowsOf(*table));
}

}  // namespace jet
