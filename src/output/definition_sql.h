#pragma once
// SQL text written from the schema: CREATE TABLE from the loaded table definition, CREATE VIEW from
// the loaded view text, CREATE INDEX from an index and its columns, CREATE PROCEDURE from the
// stored text. Names go in square brackets; type words come from the SQL form of the type table.
#include <QString>

namespace quarnel {

// The CREATE TABLE statement of the table whose definition is loaded (S_LoadTableDef), with the
// column clauses aligned by code-page-932 byte width, its constraints and an empty line after
// it. It re-reads the columns' defaults first. On a failure: a warning and the failure comment
// "/* name の CREATE TABLE SQL 文の取得に失敗 */".
QString F_GetCreateTableSQL(const QString& objectName);

// "CREATE VIEW [name] AS " CRLF gViewDefinition ";" — or the failure comment
// "/* name の CREATE VIEW SQL 文の取得に失敗 */" (without a box) when no view text is loaded.
QString F_GetCreateViewSQL(const QString& objectName);

enum class StatementEnd { Open, Semicolon };

// "CREATE [UNIQUE ]INDEX [name]" CRLF "ON [table]([col] ASC, ...)", closed by ";" when asked.
QString F_CreateIndexSQL(const QString& indexName, bool unique, const QString& table, StatementEnd end);
// The same, left open, from one entry of the index list, "name<TAB>flags<TAB>table".
QString F_GetCreateIndexSQL(const QString& indexListEntry);

// "CREATE PROCEDURE name AS " CRLF and the procedure's stored text; empty before Access 2000, for
// a procedure that does not exist, and after a failure to read it, which is shown.
QString F_ProcedureSQL(const QString& procedureName);

// The creation SQL command of the main screen for a table or a view: sets gIsTable, loads the
// definition (and the view text) and gives the text to show with an empty title.
QString F_CreationSQLText(const QString& objectName, bool isTable);

}  // namespace quarnel
