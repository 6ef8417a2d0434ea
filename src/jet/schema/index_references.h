#pragma once
// A foreign-key entry in a table definition names its partner's entry by the partner table's
// logical index number (the referencing side names the referenced side's ".r" entry and back).
// When a table's indexes are numbered anew, those numbers must follow in the same statement, or
// readers pair the relationship with the wrong index.
namespace jet {

class Database;
struct TableDef;

// Compares `t` with its definition as the file holds it now and, for each foreign-key entry of
// `t` whose number moved, points the entries that named it at the new number: in the partner
// tables (written at once) and in `t` itself for a relationship of the table with itself (the
// caller writes `t`). Entries `t` did not have on disk are the caller's and left alone. Raises a
// jet::Error.
void followRenumberedIndexes(Database& db, TableDef& t);

}  // namespace jet
