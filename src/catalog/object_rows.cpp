#include "catalog/object_rows.h"

#include "catalog/schema_rows.h"
#include "core/app_state.h"
#include "core/statements.h"
#include "jet/ado/recordset.h"

namespace quarnel {

namespace {

using jet::ado::Schema;

bool passesTableFilter(const QString& type, bool showSystem) {
    const QString t = type.toUpper();
    if (t == "TABLE") return true;
    return showSystem && (t == "ACCESS TABLE" || t == "SYSTEM TABLE");
}

bool passesViewFilter(const QString& type, bool showSystem) {
    const QString t = type.toUpper();
    return t == "VIEW" || (showSystem && t == "SYSTEM VIEW");
}

// Rows gathered by a walk, or the walk's failure.
template <typename Rows>
jet::Result<Rows> gathered(const jet::Status& walk, Rows rows) {
    if (!walk.isOk()) return walk.error();
    return rows;
}

}  // namespace

QString F_IndexFlags(bool primaryKey, bool unique) {
    return QString(primaryKey ? "PK" : "--") + "/" + (unique ? "UQ" : "--");
}

QString F_ConstraintKindCode(const QString& constraintType) {
    const QString t = constraintType.toUpper().trimmed();
    if (t == "PRIMARY KEY") return "PK";
    if (t == "FOREIGN KEY") return "FK";
    if (t == "UNIQUE") return "UQ";
    if (t.left(5) == "CHECK") return "CK";
    return QString();
}

jet::Result<std::vector<DatedObjectRow>> F_ReadTables(TableKind kind, bool showSystem) {
    std::vector<DatedObjectRow> rows;
    const jet::Status walk = F_ForEachSchemaRow(Schema::Tables, {}, [&](SchemaRow& r) {
        const QString type = r.text("TABLE_TYPE");
        const bool passes =
            kind == TableKind::Tables ? passesTableFilter(type, showSystem) : passesViewFilter(type, showSystem);
        if (passes) rows.push_back({r.text("TABLE_NAME"), r.date("DATE_CREATED"), r.date("DATE_MODIFIED")});
        return true;
    });
    return gathered(walk, std::move(rows));
}

jet::Result<std::vector<IndexRow>> F_ReadIndexes(bool showSystem) {
    std::vector<IndexRow> rows;
    std::optional<jet::Error> tableFailure;
    const jet::Status walk = F_ForEachSchemaRow(Schema::Indexes, {}, [&](SchemaRow& r) {
        const QString table = r.text("TABLE_NAME");
        auto system = F_ReadIsSystemTable(table, showSystem);
        if (!system.isOk()) {
            tableFailure = system.error();
            return false;
        }
        if (!*system) rows.push_back({r.text("INDEX_NAME"), F_IndexFlags(r.flag("PRIMARY_KEY"), r.flag("UNIQUE")), table});
        return true;
    });
    if (tableFailure) return *tableFailure;
    return gathered(walk, std::move(rows));
}

jet::Result<std::vector<ConstraintRow>> F_ReadConstraints(bool showSystem) {
    std::vector<ConstraintRow> rows;
    std::optional<jet::Error> tableFailure;
    QString code;
    const jet::Status walk = F_ForEachSchemaRow(Schema::TableConstraints, {}, [&](SchemaRow& r) {
        const QString table = r.text("TABLE_NAME");
        auto system = F_ReadIsSystemTable(table, showSystem);
        if (!system.isOk()) {
            tableFailure = system.error();
            return false;
        }
        if (*system) return true;
        const QString kind = F_ConstraintKindCode(r.text("CONSTRAINT_TYPE"));
        if (!kind.isEmpty()) code = kind;
        rows.push_back({code, r.text("CONSTRAINT_NAME"), table});
        return true;
    });
    if (tableFailure) return *tableFailure;
    return gathered(walk, std::move(rows));
}

jet::Result<QStringList> F_ReadProcedures() {
    QStringList names;
    const jet::Status walk = F_ForEachSchemaRow(Schema::Procedures, {}, [&](SchemaRow& r) {
        names << r.text("PROCEDURE_NAME");
        return true;
    });
    return gathered(walk, std::move(names));
}

jet::Result<bool> F_ReadIsSystemTable(const QString& tableName, bool showSystem) {
    if (showSystem) return false;
    bool system = false;
    const jet::Status walk = F_ForEachSchemaRow(Schema::Tables, F_RestrictAt(4, 3, tableName), [&](SchemaRow& r) {
        const QString t = r.text("TABLE_TYPE").toUpper();
        system = t != "TABLE" && t != "VIEW";
        return true;
    });
    return gathered(walk, system);
}

jet::Result<QStringList> F_ReadConstraintColumns(const QString& tableName, const QString& constraintName) {
    QStringList names;
    const jet::Status walk =
        F_ForEachSchemaRow(Schema::ConstraintColumnUsage, F_RestrictAt(4, 3, tableName), [&](SchemaRow& r) {
            if (r.text("CONSTRAINT_NAME").compare(constraintName, Qt::CaseInsensitive) == 0)
                names << r.text("COLUMN_NAME").toUpper();
            return true;
        });
    return gathered(walk, std::move(names));
}

jet::Result<QStringList> F_ReadIndexColumns(const QString& indexName, bool sqlForm) {
    QStringList columns;
    const jet::Status walk = F_ForEachSchemaRow(Schema::Indexes, F_RestrictAt(5, 3, indexName), [&](SchemaRow& r) {
        const QString column = r.text("COLUMN_NAME");
        if (!sqlForm) {
            columns << column;
            return true;
        }
        columns << F_IndexColumnSQL(column, r.text("COLLATION") == "1");
        return true;
    });
    return gathered(walk, std::move(columns));
}

jet::Result<std::optional<QString>> F_ReadProcedureDefinition(const QString& procedureName) {
    std::optional<QString> definition;
    const jet::Status walk =
        F_ForEachSchemaRow(Schema::Procedures, F_RestrictAt(4, 3, procedureName), [&](SchemaRow& r) {
            definition = r.text("PROCEDURE_DEFINITION");
            return true;
        });
    return gathered(walk, std::move(definition));
}

jet::Result<QStringList> F_ReadColumnNames(const QString& tableName) {
    jet::ado::Recordset rs;
    rs.cursorLocation = jet::ado::CursorLocation::Client;
    const std::string sql = F_EmptySelectSQL(tableName).toStdString();
    if (jet::Status opened = rs.Open(sql, appState().gConnectString.toStdString(), jet::ado::CursorType::Dynamic,
                                     jet::ado::LockType::Optimistic);
        !opened.isOk())
        return opened.error();
    QStringList names;
    for (const auto& field : rs.Fields()) names << QString::fromStdString(field.Name());
    rs.Close();
    return names;
}

}  // namespace quarnel
