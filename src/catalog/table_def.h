#pragma once
// Loads the definition of one table or view into the shared state (AppState): its columns with
// their input rules, its constraints, the primary-key texts gPKList and gOrderByPK and, for views,
// the definition text. Loading another object replaces what was there.
//
// Only S_LoadColumns fails: it gives the text of the warning the caller shows, and gColumnCount
// stays -1. The catalog steps end quietly on an error and keep what they had read.
#include <QString>

#include <cstdint>

#include "catalog/table_def_types.h"

namespace quarnel {

struct TableDefParts {
    bool defaults = true;          // the columns' default values
    bool viewDefinition = false;   // gViewDefinition
};

// The whole sequence: clear, constraints, foreign keys, gPKList, columns, gOrderByPK, the
// columns' FK tables and unique groups, then the parts asked for. gIsTable is the caller's to set
// beforehand. The failure's warning text; empty when the definition loaded.
QString S_LoadTableDef(const QString& objectName);
QString S_LoadTableDef(const QString& objectName, const TableDefParts& parts, bool& hasUnsupported);

// Counts -1, texts empty, both arrays back to one empty record.
void S_ClearTableDef();

// gConstraints: Name, Type ("P", "R", "C", "U" or empty) and the upper-cased Columns.
void S_LoadConstraints(const QString& tableName);
// References "TABLE(COL, ...)" and DeleteRule of the foreign keys among gConstraints.
void S_LoadForeignKeys(const QString& tableName);
// gPKList: "...ID...NO..." from the first primary-key constraint, "......" without one.
void S_BuildPKList();

// gColumns from the fields of an empty SELECT over the object. `hasUnsupported` becomes true when
// a column's type cannot be edited in full (memo, OLE object, unknown types); it is never reset.
// The failure's warning text; empty when the columns loaded.
QString S_LoadColumns(const QString& tableName, bool& hasUnsupported);
void S_SetColumnFlags(int index, const QString& name, int32_t attributes);
void S_SetColumnType(int index, int adoType, int32_t definedSize, bool& hasUnsupported);

// gOrderByPK: "[Id], [No]" over the key columns in column order; empty without a key.
void S_BuildOrderByPK();

// FKTable of foreign-key columns and UniqueGroup ("1", "2", ...) of unique-constraint columns.
void S_ApplyConstraints();
void S_SetFKTable(const QString& columnList, const QString& table);
// `counter` moves on by one when at least one column of the list was found.
void S_SetUniqueGroup(const QString& columnList, int& counter);

// DefaultValue of every column, as the catalog's text.
void S_LoadDefaults(const QString& tableName);

// gViewDefinition: the view's text without any ';'; empty when there is none.
void S_LoadViewDefinition(const QString& viewName);

}  // namespace quarnel
