#include "designers/table_design_sql.h"

#include <algorithm>

#include "core/identifiers.h"
#include "core/statements.h"
#include "util/cls_string.h"
#include "util/cp932.h"

namespace quarnel {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

QString sizePart(const ColumnSpec& c) {
    return c.Size == QLatin1String("0") ? QString() : QLatin1Char('(') + c.Size + QLatin1Char(')');
}

QString typePart(const ColumnSpec& c) { return F_DesignerTypeSQL(c.TypeLabel) + sizePart(c); }

int byteWidth(const QString& text) { return static_cast<int>(qrnl::cp932::byteLength(text.toStdString())); }

QString padded(const QString& text, int width) {
    const auto clamped = static_cast<int16_t>(std::min(width, 32767));
    return QString::fromStdString(qrnl::clsString().F_AddSpace(text.toStdString(), clamped, false));
}

QString withoutTrailingBlanks(QString text) {
    while (text.endsWith(QLatin1Char(' '))) text.chop(1);
    return text;
}

ColumnSpec trimmed(const ColumnSpec& c) { return ColumnSpec::fromCells(c.cells()); }

}  // namespace

QString F_CreateTableSQL(const QString& table, const std::vector<ColumnSpec>& rawColumns,
                         const std::optional<PrimaryKeyClause>& key, const QString& extraSQL) {
    std::vector<ColumnSpec> columns;
    for (const ColumnSpec& c : rawColumns) columns.push_back(trimmed(c));
    int nameWidth = 0;
    int typeWidth = 0;
    for (const ColumnSpec& c : columns) {
        nameWidth = std::max(nameWidth, byteWidth(F_Bracket(c.Name)));
        typeWidth = std::max(typeWidth, byteWidth(typePart(c)));
    }
    ++nameWidth;
    ++typeWidth;

    QStringList lines;
    for (const ColumnSpec& c : columns) {
        QString clause = padded(F_Bracket(c.Name), nameWidth) + padded(typePart(c), typeWidth);
        if (!c.DefaultText.isEmpty()) clause += QStringLiteral("DEFAULT ") + c.DefaultText + QLatin1Char(' ');
        if (c.NotNullMark == kNotNullMark) clause += QStringLiteral("NOT NULL ");
        if (c.UniqueMark == kUniqueMarkText) clause += QStringLiteral("UNIQUE ");
        lines << QLatin1Char(' ') + withoutTrailingBlanks(clause);
    }
    if (key) {
        QStringList keyColumns;
        for (const QString& column : key->columns) keyColumns << F_Bracket(column.trimmed());
        lines << QStringLiteral(" CONSTRAINT ") + F_Bracket(key->name) + QStringLiteral(" PRIMARY KEY (") +
                     keyColumns.join(QStringLiteral(", ")) + QLatin1Char(')');
    }
    QString sql = QStringLiteral("CREATE TABLE ") + F_Bracket(table) + kCrLf + QLatin1Char('(') + kCrLf +
                  lines.join(QLatin1Char(',') + kCrLf);
    const QString extra = extraSQL.trimmed();
    if (!extra.isEmpty()) sql += QLatin1Char(',') + kCrLf + extra + kCrLf;
    return sql + QLatin1Char(')');
}

QString F_AddColumnSQL(const QString& table, const ColumnSpec& raw) {
    const ColumnSpec c = trimmed(raw);
    QString sql = QStringLiteral("ALTER TABLE ") + F_QuoteName(table) + QStringLiteral(" ADD ") + F_Bracket(c.Name) +
                  QLatin1Char(' ') + typePart(c);
    if (!c.DefaultText.isEmpty()) sql += QStringLiteral(" DEFAULT ") + c.DefaultText;
    if (c.NotNullMark == kNotNullMark) sql += QStringLiteral(" NOT NULL");
    if (c.UniqueMark == kUniqueMarkText) sql += QStringLiteral(" UNIQUE");
    return sql;
}

QString F_DropColumnSQL(const QString& table, const QString& column) {
    return QStringLiteral("ALTER TABLE ") + F_QuoteName(table) + QStringLiteral(" DROP COLUMN ") + F_Bracket(column);
}

QString F_DropTableConstraintSQL(const QString& table, const QString& constraint, bool cascade) {
    return F_DropConstraintSQL(constraint, table) + (cascade ? QStringLiteral(" CASCADE") : QString());
}

}  // namespace quarnel
