#include "catalog/table_def.h"

#include <QStringList>

#include "catalog/schema_rows.h"
#include "core/app_state.h"
#include "core/identifiers.h"
#include "core/statements.h"
#include "jet/ado/recordset.h"
#include "ui/error_box.h"

namespace quarnel {

namespace {

using jet::ado::Schema;

const QString kPKMark = QStringLiteral("...");

// Calls `take` for every row of a schema rowset. The catalog steps of the load end quietly on any
// error, keeping what they have read, so a failure only stops the walk.
template <typename Take>
void forEachSchemaRow(Schema schema, size_t restrictedPosition, const QString& value, Take&& take) {
    F_ForEachSchemaRow(schema, F_RestrictAt(restrictedPosition, restrictedPosition, value), take);
}

ConstraintInfo* constraintNamed(const QString& name) {
    AppState& s = appState();
    for (int i = 0; i <= s.gConstraintCount; ++i)
        if (s.gConstraints[i].Name.compare(name, Qt::CaseInsensitive) == 0) return &s.gConstraints[i];
    return nullptr;
}

QString constraintTypeCode(const QString& catalogType) {
    const QString t = catalogType.trimmed().toUpper();
    if (t == QLatin1String("PRIMARY KEY")) return QStringLiteral("P");
    if (t == QLatin1String("FOREIGN KEY")) return QStringLiteral("R");
    if (t == QLatin1String("UNIQUE")) return QStringLiteral("U");
    if (t.left(5) == QLatin1String("CHECK")) return QStringLiteral("C");
    return QString();
}

// The trimmed names of a comma-separated column list; none for a blank list.
QStringList splitColumnList(const QString& list) {
    QStringList parts;
    if (list.trimmed().isEmpty()) return parts;
    for (const QString& p : list.split(QLatin1Char(','))) parts << p.trimmed();
    return parts;
}

bool sameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

QString columnLoadFailed(const QString& text) {
    appState().gColumnCount = -1;
    return text;
}

}  // namespace

QString S_LoadTableDef(const QString& objectName) {
    bool hasUnsupported = false;
    return S_LoadTableDef(objectName, TableDefParts{}, hasUnsupported);
}

QString S_LoadTableDef(const QString& objectName, const TableDefParts& parts, bool& hasUnsupported) {
    S_ClearTableDef();
    S_LoadConstraints(objectName);
    S_LoadForeignKeys(objectName);
    S_BuildPKList();
    const QString failure = S_LoadColumns(objectName, hasUnsupported);
    if (!failure.isEmpty()) return failure;
    S_BuildOrderByPK();
    S_ApplyConstraints();
    if (parts.defaults) S_LoadDefaults(objectName);
    if (parts.viewDefinition) S_LoadViewDefinition(objectName);
    return QString();
}

void S_ClearTableDef() {
    AppState& s = appState();
    s.gColumnCount = -1;
    s.gConstraintCount = -1;
    s.gPKList.clear();
    s.gOrderByPK.clear();
    s.gViewDefinition.clear();
    s.gColumns.assign(1, ColumnInfo{});
    s.gConstraints.assign(1, ConstraintInfo{});
}

void S_LoadConstraints(const QString& tableName) {
    AppState& s = appState();
    s.gConstraintCount = -1;
    s.gConstraints.clear();
    forEachSchemaRow(Schema::TableConstraints, 6, tableName, [&](SchemaRow& r) {
        ConstraintInfo c;
        c.Name = r.text("CONSTRAINT_NAME");
        c.Type = constraintTypeCode(r.text("CONSTRAINT_TYPE"));
        s.gConstraints.push_back(std::move(c));
        s.gConstraintCount = static_cast<int>(s.gConstraints.size()) - 1;
        return true;
    });
    if (s.gConstraints.empty()) s.gConstraints.emplace_back();
    if (s.gConstraintCount < 0) return;
    forEachSchemaRow(Schema::ConstraintColumnUsage, 3, tableName, [&](SchemaRow& r) {
        ConstraintInfo* c = constraintNamed(r.text("CONSTRAINT_NAME"));
        if (!c) return true;
        if (!c->Columns.isEmpty()) c->Columns += QStringLiteral(", ");
        c->Columns += r.text("COLUMN_NAME").toUpper();
        return true;
    });
}

void S_LoadForeignKeys(const QString& tableName) {
    AppState& s = appState();
    if (s.gConstraintCount < 0) return;
    forEachSchemaRow(Schema::ForeignKeys, 6, tableName, [&](SchemaRow& r) {
        ConstraintInfo* c = constraintNamed(r.text("FK_NAME"));
        if (!c) return true;
        if (c->References.isEmpty()) {
            c->References = r.text("PK_TABLE_NAME") + QLatin1Char('(') + r.text("PK_COLUMN_NAME");
            c->DeleteRule = r.text("DELETE_RULE");
        } else {
            c->References += QStringLiteral(", ") + r.text("PK_COLUMN_NAME");
        }
        return true;
    });
    for (int i = 0; i <= s.gConstraintCount; ++i) {
        QString& ref = s.gConstraints[i].References;
        if (!ref.isEmpty() && !ref.endsWith(QLatin1Char(')'))) ref += QLatin1Char(')');
    }
}

void S_BuildPKList() {
    AppState& s = appState();
    QString columns;
    for (int i = 0; i <= s.gConstraintCount; ++i) {
        if (s.gConstraints[i].Type == QLatin1String("P")) {
            columns = s.gConstraints[i].Columns;
            break;
        }
    }
    columns.replace(QStringLiteral(", "), kPKMark);
    s.gPKList = kPKMark + columns + kPKMark;
}

QString S_LoadColumns(const QString& tableName, bool& hasUnsupported) {
    AppState& s = appState();
    jet::ado::Recordset rs;
    rs.cursorLocation = jet::ado::CursorLocation::Client;
    const std::string sql = F_EmptySelectSQL(tableName).toStdString();
    if (auto st = rs.Open(sql, s.gConnectString.toStdString(), jet::ado::CursorType::Dynamic,
                          jet::ado::LockType::Optimistic);
        !st) {
        return columnLoadFailed(ErrorText(st.error().number, QString::fromStdString(st.error().description)));
    }
    const int count = rs.Fields().Count();
    if (count == 0) {
        rs.Close();
        return columnLoadFailed(QStringLiteral("カラムがない、もしくはカラム情報の取得に失敗しました！"));
    }
    s.gColumnCount = count - 1;
    s.gColumns.assign(static_cast<size_t>(count), ColumnInfo{});
    int i = 0;
    for (const auto& field : rs.Fields()) {
        const QString name = QString::fromStdString(field.Name());
        s.gColumns[i].Name = name;
        S_SetColumnFlags(i, name, field.Attributes());
        S_SetColumnType(i, static_cast<int>(field.Type()), field.DefinedSize(), hasUnsupported);
        ++i;
    }
    rs.Close();
    return QString();
}

void S_SetColumnFlags(int index, const QString& name, int32_t attributes) {
    AppState& s = appState();
    ColumnInfo& c = s.gColumns[index];
    c.IsPK = s.gPKList.contains(kPKMark + name.toUpper() + kPKMark) ? -1 : 0;
    c.IsNullable = (attributes & jet::ado::fieldattr::IsNullable) ? -1 : 0;
}

void S_SetColumnType(int index, int adoType, int32_t definedSize, bool& hasUnsupported) {
    ColumnInfo& c = appState().gColumns[index];
    const ColumnTypeRule rule = F_ColumnTypeRule(adoType, definedSize);
    c.ADOType = static_cast<int16_t>(adoType);
    c.DefinedSize = definedSize;
    c.Kind = rule.kind;
    c.InputWidth = rule.inputWidth;
    c.TypeHint = c.Name + QStringLiteral("　　") + rule.description;
    if (rule.unsupported) hasUnsupported = true;
}

void S_BuildOrderByPK() {
    AppState& s = appState();
    QStringList keys;
    for (int i = 0; i <= s.gColumnCount; ++i)
        if (s.gColumns[i].IsPK) keys << QLatin1Char('[') + s.gColumns[i].Name + QLatin1Char(']');
    s.gOrderByPK = keys.join(QStringLiteral(", "));
}

void S_ApplyConstraints() {
    AppState& s = appState();
    int group = 1;
    for (int i = 0; i <= s.gConstraintCount; ++i) {
        const ConstraintInfo& c = s.gConstraints[i];
        if (c.Type == QLatin1String("R")) S_SetFKTable(c.Columns, F_LeftOfParen(c.References));
        else if (c.Type == QLatin1String("U")) S_SetUniqueGroup(c.Columns, group);
    }
}

void S_SetFKTable(const QString& columnList, const QString& table) {
    AppState& s = appState();
    for (const QString& part : splitColumnList(columnList)) {
        for (int i = 0; i <= s.gColumnCount; ++i) {
            if (sameName(s.gColumns[i].Name, part)) {
                s.gColumns[i].FKTable = table;
                break;
            }
        }
    }
}

void S_SetUniqueGroup(const QString& columnList, int& counter) {
    AppState& s = appState();
    const QStringList parts = splitColumnList(columnList);
    if (parts.isEmpty()) return;
    bool matched = false;
    for (int i = 0; i <= s.gColumnCount; ++i) {
        for (const QString& part : parts) {
            if (!sameName(s.gColumns[i].Name, part)) continue;
            s.gColumns[i].UniqueGroup = QString::number(counter);
            matched = true;
        }
    }
    if (matched) ++counter;
}

void S_LoadDefaults(const QString& tableName) {
    AppState& s = appState();
    forEachSchemaRow(Schema::Columns, 3, tableName, [&](SchemaRow& r) {
        const QString column = r.text("COLUMN_NAME");
        for (int i = 0; i <= s.gColumnCount; ++i) {
            if (!sameName(s.gColumns[i].Name, column)) continue;
            s.gColumns[i].DefaultValue = r.isNull("COLUMN_DEFAULT") ? QString() : r.text("COLUMN_DEFAULT");
            break;
        }
        return true;
    });
}

void S_LoadViewDefinition(const QString& viewName) {
    AppState& s = appState();
    s.gViewDefinition.clear();
    forEachSchemaRow(Schema::Views, 3, viewName, [&](SchemaRow& r) {
        if (r.isNull("VIEW_DEFINITION")) return true;
        s.gViewDefinition = r.text("VIEW_DEFINITION").remove(QLatin1Char(';'));
        return false;
    });
}

}  // namespace quarnel
