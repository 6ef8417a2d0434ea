#include "output/definition_sql.h"

#include <QStringList>

#include <algorithm>

#include "catalog/object_lists.h"
#include "catalog/table_def.h"
#include "core/app_state.h"
#include "core/identifiers.h"
#include "core/statements.h"
#include "ui/error_box.h"
#include "ui/message_service.h"
#include "util/cp932.h"

namespace quarnel {

namespace {

const QString kCrlf = QStringLiteral("\r\n");

int byteWidth(const QString& text) { return static_cast<int>(qrnl::cp932::byteLength(text.toStdString())); }

QString padRight(const QString& text, int width) {
    const int missing = width - byteWidth(text);
    return missing > 0 ? text + QString(missing, QLatin1Char(' ')) : text;
}

QString trimRight(QString text) {
    while (text.endsWith(QLatin1Char(' '))) text.chop(1);
    return text;
}

QString failureComment(const QString& objectName, const char* statement) {
    return QStringLiteral("/* ") + objectName + QStringLiteral("の ") + QLatin1String(statement) +
           QStringLiteral(" SQL 文の取得に失敗 */") + kCrlf;
}

bool takesSize(const QString& typeWord) {
    const QString t = typeWord.toUpper();
    return t == QLatin1String("CHAR") || t == QLatin1String("NCHAR") || t == QLatin1String("VARCHAR") ||
           t == QLatin1String("NVARCHAR");
}

struct ColumnClause {
    QString name;
    QString typeAndSize;
    QString rest;  // "DEFAULT x " and "NOT NULL "
};

ColumnClause columnClause(const ColumnInfo& c) {
    ColumnClause clause;
    clause.name = F_Bracket(c.Name);
    const QString type = F_TypeName(c.ADOType, true);
    clause.typeAndSize = takesSize(type) ? type + QLatin1Char('(') + QString::number(c.DefinedSize) + QLatin1Char(')') : type;
    if (!c.DefaultValue.isEmpty()) clause.rest += QStringLiteral("DEFAULT ") + c.DefaultValue + QLatin1Char(' ');
    if (!c.IsNullable) clause.rest += QStringLiteral("NOT NULL ");
    return clause;
}

// "[A], [B]" from the stored "A, B".
QString bracketedColumns(const QString& columns) {
    QStringList names;
    for (const QString& n : columns.split(QLatin1Char(','))) names << QLatin1Char('[') + n.trimmed() + QLatin1Char(']');
    return names.join(QStringLiteral(", "));
}

// Check constraints are not written, so they and unknown types give no clause.
QString constraintClause(const ConstraintInfo& c) {
    QString body;
    if (c.Type == QLatin1String("P")) {
        body = QStringLiteral("PRIMARY KEY (") + bracketedColumns(c.Columns) + QLatin1Char(')');
    } else if (c.Type == QLatin1String("R")) {
        body = QStringLiteral("FOREIGN KEY (") + bracketedColumns(c.Columns) + QStringLiteral(") REFERENCES ") +
               c.References;
        if (c.DeleteRule == QLatin1String("CASCADE")) body += QStringLiteral(" ON DELETE CASCADE");
    } else if (c.Type == QLatin1String("U")) {
        body = QStringLiteral("UNIQUE (") + bracketedColumns(c.Columns) + QLatin1Char(')');
    } else {
        return QString();
    }
    return QStringLiteral("CONSTRAINT ") + F_Bracket(c.Name) + QLatin1Char(' ') + body;
}

}  // namespace

QString F_GetCreateTableSQL(const QString& objectName) {
    QString owner, bareName;
    S_SplitOwner(objectName, owner, bareName);
    AppState& s = appState();
    // A definition that failed to load has been reported by the loader; a statement without
    // columns would only pass for a result.
    if (s.gColumnCount < 0) return failureComment(objectName, "CREATE TABLE");
    S_LoadDefaults(bareName);

    std::vector<ColumnClause> clauses;
    int nameWidth = 0, typeWidth = 0;
    for (int i = 0; i <= s.gColumnCount; ++i) {
        clauses.push_back(columnClause(s.gColumns[i]));
        nameWidth = std::max(nameWidth, byteWidth(clauses.back().name));
        typeWidth = std::max(typeWidth, byteWidth(clauses.back().typeAndSize));
    }
    ++nameWidth;
    ++typeWidth;

    QString sql = QStringLiteral("CREATE TABLE ") + F_QuoteName(bareName) + kCrlf + QLatin1Char('(');
    for (size_t i = 0; i < clauses.size(); ++i) {
        if (i > 0) sql += QLatin1Char(' ');
        sql += padRight(clauses[i].name, nameWidth) + padRight(clauses[i].typeAndSize, typeWidth) + clauses[i].rest;
        sql = trimRight(sql);
        if (i + 1 < clauses.size()) sql += QLatin1Char(',') + kCrlf;
    }
    for (int i = 0; i <= s.gConstraintCount; ++i) {
        const QString clause = constraintClause(s.gConstraints[i]);
        if (!clause.isEmpty()) sql += QLatin1Char(',') + kCrlf + QLatin1Char(' ') + clause;
    }
    return sql + QStringLiteral(");") + kCrlf + kCrlf;
}

QString F_GetCreateViewSQL(const QString& objectName) {
    const QString& definition = appState().gViewDefinition;
    if (definition.trimmed().isEmpty()) return failureComment(objectName, "CREATE VIEW");
    return QStringLiteral("CREATE VIEW ") + F_QuoteName(objectName) + QStringLiteral(" AS ") + kCrlf + definition +
           QLatin1Char(';');
}

QString F_CreateIndexSQL(const QString& indexName, bool unique, const QString& table, StatementEnd end) {
    return F_CreateIndexStatement(F_QuoteName(indexName), unique, F_QuoteName(table), F_IndexColumns(indexName, -1)) +
           (end == StatementEnd::Semicolon ? QStringLiteral(";") : QString());
}

QString F_GetCreateIndexSQL(const QString& indexListEntry) {
    const QStringList fields = indexListEntry.split(QLatin1Char('\t'));
    return F_CreateIndexSQL(fields.value(0).trimmed(), fields.value(1).right(2) == QLatin1String("UQ"),
                            fields.value(2).section(QLatin1Char('('), 0, 0), StatementEnd::Open);
}

QString F_ProcedureSQL(const QString& procedureName) {
    if (appState().gAccessVersion < 2000) return QString();
    auto definition = F_ReadProcedureDefinition(procedureName);
    if (!definition.isOk()) {
        ShowErrorWarning(nullptr, definition.error().number, QString::fromStdString(definition.error().description),
                         appState().gAppTitle);
        return QString();
    }
    if (!*definition) return QString();
    return QStringLiteral("CREATE PROCEDURE ") + procedureName + QStringLiteral(" AS \r\n") + **definition;
}

QString F_CreationSQLText(const QString& objectName, bool isTable) {
    AppState& s = appState();
    s.gIsTable = isTable;
    bool hasUnsupported = false;
    const QString failure = S_LoadTableDef(objectName, {.defaults = true, .viewDefinition = !isTable}, hasUnsupported);
    if (!failure.isEmpty()) MessageService::instance().warning(nullptr, failure, s.gAppTitle);
    return isTable ? F_GetCreateTableSQL(objectName) : F_GetCreateViewSQL(objectName);
}

}  // namespace quarnel
