#pragma once
// The small statements the app writes itself, each spelt in one place. Statements built from a
// loaded definition (CREATE TABLE, VIEW, PROCEDURE, INSERT) are the output module's; the data
// search screen's SELECT and COUNT are its own.
#include <QString>

namespace quarnel {

// "SELECT * FROM [name] WHERE 1 = 0": no rows, only the object's fields.
QString F_EmptySelectSQL(const QString& objectName);

// `type` is "TABLE", "VIEW" or "PROCE"; empty for another type.
QString F_DropStatement(const QString& name, const QString& type);

// "DROP INDEX [index] ON [table]".
QString F_DropIndexSQL(const QString& indexName, const QString& tableName);

// "CREATE [UNIQUE ]INDEX name" CRLF "ON table(columns)": the one spelling of the statement, for
// the index designer and the definition output. Each caller quotes the names as it must.
QString F_CreateIndexStatement(const QString& quotedIndex, bool unique, const QString& quotedTable,
                               const QString& columnList);

// "[column] ASC" or "[column] DESC", one entry of an index's column list.
QString F_IndexColumnSQL(const QString& column, bool ascending);

// "ALTER TABLE [table] DROP CONSTRAINT [name]". The constraint name is always bracketed: Jet
// names relationships after both tables ("OrdersOrder Details"), which cannot stand bare.
QString F_DropConstraintSQL(const QString& constraintName, const QString& tableName);

}  // namespace quarnel
