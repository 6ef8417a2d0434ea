#pragma once
// The query of a data export: every column of the object, the user's condition and either the
// user's ORDER BY or the primary-key order; and the query that counts its rows.
#include <QString>

namespace quarnel {

// Lines joined by one blank each, every line trimmed of its blanks.
QString F_GetOneLineWhere(const QString& text);

// "SELECT * FROM [name]" with " WHERE cond", then the user's ORDER BY after two blanks or
// " ORDER BY " gOrderByPK. Traced as "ファイル出力画面".
QString F_GetOutputSQL(const QString& objectName, const QString& whereText);

// "SELECT COUNT(*) FROM [name]" with the same condition: the export's row count, taken without
// reading the rows.
QString F_GetOutputCountSQL(const QString& objectName, const QString& whereText);

}  // namespace quarnel
