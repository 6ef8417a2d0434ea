#include "core/statements.h"

#include "core/identifiers.h"

namespace quarnel {

QString F_EmptySelectSQL(const QString& objectName) {
    return QStringLiteral("SELECT * FROM ") + F_QuoteName(objectName) + QStringLiteral(" WHERE 1 = 0");
}

QString F_DropStatement(const QString& name, const QString& type) {
    QString verb;
    if (type == QLatin1String("TABLE")) verb = QStringLiteral("DROP TABLE ");
    else if (type == QLatin1String("VIEW")) verb = QStringLiteral("DROP VIEW ");
    else if (type == QLatin1String("PROCE")) verb = QStringLiteral("DROP PROCEDURE ");
    else return QString();
    return verb + F_QuoteName(name);
}

QString F_DropIndexSQL(const QString& indexName, const QString& tableName) {
    return QStringLiteral("DROP INDEX ") + F_QuoteName(indexName) + QStringLiteral(" ON ") + F_Bracket(tableName);
}

QString F_CreateIndexStatement(const QString& quotedIndex, bool unique, const QString& quotedTable,
                               const QString& columnList) {
    return (unique ? QStringLiteral("CREATE UNIQUE INDEX ") : QStringLiteral("CREATE INDEX ")) + quotedIndex +
           QStringLiteral("\r\nON ") + quotedTable + QLatin1Char('(') + columnList + QLatin1Char(')');
}

QString F_IndexColumnSQL(const QString& column, bool ascending) {
    return F_Bracket(column) + (ascending ? QStringLiteral(" ASC") : QStringLiteral(" DESC"));
}

QString F_DropConstraintSQL(const QString& constraintName, const QString& tableName) {
    return QStringLiteral("ALTER TABLE ") + F_QuoteName(tableName) + QStringLiteral(" DROP CONSTRAINT ") +
           F_Bracket(constraintName);
}

}  // namespace quarnel
