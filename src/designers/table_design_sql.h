#pragma once
// The statements the table designer and the table alteration screen send: CREATE TABLE laid out
// in aligned columns, and the ALTER TABLE forms that add or drop one column or drop a constraint.
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

#include "designers/column_spec.h"

namespace quarnel {

struct PrimaryKeyClause {
    QString name;
    QStringList columns;  // in key order
};

// CREATE TABLE with one line per column, names and types padded to common code-page-932 widths,
// then the key constraint and the extra text, lines ended by CR LF. A size other than "0" is
// written after the type word whatever the type, so the database judges it.
QString F_CreateTableSQL(const QString& table, const std::vector<ColumnSpec>& columns,
                         const std::optional<PrimaryKeyClause>& key, const QString& extraSQL);

// ALTER TABLE [table] ADD [column] type(size) DEFAULT x NOT NULL UNIQUE, the parts it has.
QString F_AddColumnSQL(const QString& table, const ColumnSpec& column);
// ALTER TABLE [table] DROP COLUMN [column].
QString F_DropColumnSQL(const QString& table, const QString& column);
// ALTER TABLE [table] DROP CONSTRAINT [name], with " CASCADE" when asked.
QString F_DropTableConstraintSQL(const QString& table, const QString& constraint, bool cascade);

}  // namespace quarnel
