/*
 * Builds the export queries from an object name and the user's free-text condition. The condition
 * is flattened to one line and split at the first ORDER. Its WHERE part goes into both the select
 * and the count query, while only the select keeps the ordering and is traced.
 */
#include "output/output_query.h"

#include <QStringList>

#include "core/app_state.h"
#include "core/identifiers.h"
#include "core/sql_log.h"

namespace quarnel {

namespace {

struct WhereParts {
    QString condition;
    QString order;  // from the blank before ORDER to the end; empty when there is none
};

WhereParts splitWhere(const QString& whereText) {
    WhereParts parts;
    if (whereText.trimmed().isEmpty()) return parts;
    const QString line = F_GetOneLineWhere(whereText);
    // Matching on the upper-cased line finds ORDER in any case. E.g. "a = 1\r\n order by b"
    // becomes "a = 1 order by b", giving condition "a = 1" and order " order by b".
    const int at = line.toUpper().indexOf(QLatin1String(" ORDER "));
    if (at < 0) {
        parts.condition = line;
    } else {
        parts.condition = line.left(at);
        parts.order = line.mid(at);
    }
    return parts;
}

QString withCondition(QString sql, const WhereParts& parts) {
    if (!parts.condition.isEmpty()) sql += QStringLiteral(" WHERE ") + parts.condition;
    return sql;
}

}  // namespace

QString F_GetOneLineWhere(const QString& text) {
    // Only CRLF breaks a line; a lone LF stays inside it.
    QStringList lines = text.split(QStringLiteral("\r\n"));
    for (QString& line : lines) line = line.trimmed();
    return lines.join(QLatin1Char(' '));
}

QString F_GetOutputSQL(const QString& objectName, const QString& whereText) {
    const WhereParts parts = splitWhere(whereText);
    QString sql = withCondition(QStringLiteral("SELECT * FROM ") + F_QuoteName(objectName), parts);
    if (!parts.order.isEmpty())
        sql += QLatin1Char(' ') + parts.order;
    else if (!appState().gOrderByPK.trimmed().isEmpty())
        sql += QStringLiteral(" ORDER BY ") + appState().gOrderByPK;
    S_WriteTrace(sql, QStringLiteral("ファイル出力画面"));
    return sql;
}

QString F_GetOutputCountSQL(const QString& objectName, const QString& whereText) {
    return withCondition(QStringLiteral("SELECT COUNT(*) FROM ") + F_QuoteName(objectName), splitWhere(whereText));
}

}  // namespace quarnel
