#pragma once
// The database's objects by kind, as rows in the order the provider returns them. Nothing here
// knows a widget: the lists of the screens render these rows and report the errors.
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

#include "jet/common/error.h"

namespace quarnel {

struct DatedObjectRow {
    QString name;
    QString created;
    QString modified;
};

struct IndexRow {
    QString name;
    QString flags;  // F_IndexFlags
    QString table;
};

struct ConstraintRow {
    QString code;  // F_ConstraintKindCode; an unknown type keeps the code of the row before
    QString name;
    QString table;
};

enum class TableKind { Tables, Views };

jet::Result<std::vector<DatedObjectRow>> F_ReadTables(TableKind kind, bool showSystem);
// Indexes and constraints of hidden system tables are left out.
jet::Result<std::vector<IndexRow>> F_ReadIndexes(bool showSystem);
jet::Result<std::vector<ConstraintRow>> F_ReadConstraints(bool showSystem);
jet::Result<QStringList> F_ReadProcedures();

// True for a table of a type other than TABLE and VIEW, unless system tables are shown.
jet::Result<bool> F_ReadIsSystemTable(const QString& tableName, bool showSystem);
// The upper-cased columns of one constraint of a table.
jet::Result<QStringList> F_ReadConstraintColumns(const QString& tableName, const QString& constraintName);
// The columns of an index; with `sqlForm` as "[column] ASC|DESC".
jet::Result<QStringList> F_ReadIndexColumns(const QString& indexName, bool sqlForm);
// The stored text of a procedure; nullopt when there is no such procedure.
jet::Result<std::optional<QString>> F_ReadProcedureDefinition(const QString& procedureName);
// The field names of a table or view, from an empty query over it.
jet::Result<QStringList> F_ReadColumnNames(const QString& tableName);

// The texts of the lists, shared with the screens that parse list lines back.
QString F_IndexFlags(bool primaryKey, bool unique);
// "PK", "FK", "CK", "UQ", or empty for a type none of them names.
QString F_ConstraintKindCode(const QString& constraintType);

}  // namespace quarnel
