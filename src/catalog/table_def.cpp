#include "catalog/table_def.h"

#include <QStringList>

#include "core/app_state.h"
#include "core/identifiers.h"
#include "jet/ado/connection.h"
#include "jet/ado/recordset.h"
#include "jet/ado/value_text.h"
#include "ui/error_box.h"
#include "ui/message_service.h"

namespace quarnel {

namespace {

using jet::ado::Recordset;
using jet::ado::Schema;

const QString kPKMark = QStringLiteral("...");

// Restriction arrays as OLE DB wants them: the one value at its position, blanks before it.
std::vector<std::string> restrictAt(size_t position1Based, const QString& value) {
    std::vector<std::string> r(position1Based);
    r[position1Based - 1] = value.toStdString();
    return r;
}

QString fieldText(const Recordset& rs, const char* name) {
    const jet::Value& v = rs.Fields()[name].Value();
    if (v.isNull()) return QString();
    return QString::fromStdString(jet::ado::valueText(v));
}

bool fieldIsNull(const Recordset& rs, const char* name) { return rs.Fields()[name].Value().isNull(); }

// Calls `take` for every row of a schema rowset. The catalog steps of the load end quietly on any
// error, keeping what they have read, so a failure only stops the walk.
template <typename Take>
void forEachSchemaRow(Schema schema, const std::vector<std::string>& restrictions, Take&& take) {
    const auto& conn = appState().gConn;
    if (!conn || !conn->isOpen()) return;
    auto rs = conn->OpenSchema(schema, restrictions);
    if (!rs) return;
    Recordset& r = **rs;
    try {
        while (!r.IsEOF()) {
            if (!take(r)) break;
            if (!r.MoveNext()) break;
        }
    } catch (const jet::JetException&) {
        // a field that cannot be read ends the walk like any other error
    }
    r.Close();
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

void columnLoadFailed(const QString& text) {
    appState().gColumnCount = -1;
    MessageService::instance().warning(nullptr, text, appState().gAppTitle);
}

}  // namespace

void S_LoadTableDef(const QString& objectName) {
    S_ClearTableDef();
    S_LoadConstraints(objectName);
    S_LoadForeignKeys(objectName);
    S_BuildPKList();
    bool hasUnsupported = false;
    S_LoadColumns(objectName, hasUnsupported);
    S_BuildOrderByPK();
    S_ApplyConstraints();
    S_LoadDefaults(objectName);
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
    forEachSchemaRow(Schema::TableConstraints, restrictAt(6, tableName), [&](const Recordset& r) {
        ConstraintInfo c;
        c.Name = fieldText(r, "CONSTRAINT_NAME");
        c.Type = constraintTypeCode(fieldText(r, "CONSTRAINT_TYPE"));
        s.gConstraints.push_back(std::move(c));
        s.gConstraintCount = static_cast<int>(s.gConstraints.size()) - 1;
        return true;
    });
    if (s.gConstraints.empty()) s.gConstraints.emplace_back();
    if (s.gConstraintCount < 0) return;
    forEachSchemaRow(Schema::ConstraintColumnUsage, restrictAt(3, tableName), [&](const Recordset& r) {
        ConstraintInfo* c = constraintNamed(fieldText(r, "CONSTRAINT_NAME"));
        if (!c) return true;
        if (!c->Columns.isEmpty()) c->Columns += QStringLiteral(", ");
        c->Columns += fieldText(r, "COLUMN_NAME").toUpper();
        return true;
    });
}

void S_LoadForeignKeys(const QString& tableName) {
    AppState& s = appState();
    if (s.gConstraintCount < 0) return;
    forEachSchemaRow(Schema::ForeignKeys, restrictAt(6, tableName), [&](const Recordset& r) {
        ConstraintInfo* c = constraintNamed(fieldText(r, "FK_NAME"));
        if (!c) return true;
        if (c->References.isEmpty()) {
            c->References = fieldText(r, "PK_TABLE_NAME") + QLatin1Char('(') + fieldText(r, "PK_COLUMN_NAME");
            c->DeleteRule = fieldText(r, "DELETE_RULE");
        } else {
            c->References += QStringLiteral(", ") + fieldText(r, "PK_COLUMN_NAME");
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

void S_LoadColumns(const QString& tableName, bool& hasUnsupported) {
    AppState& s = appState();
    Recordset rs;
    rs.cursorLocation = jet::ado::CursorLocation::Client;
    const std::string sql = (QStringLiteral("SELECT * FROM ") + F_QuoteName(tableName) + QStringLiteral(" WHERE 1 = 0")).toStdString();
    if (auto st = rs.Open(sql, s.gConnectString.toStdString(), jet::ado::CursorType::Dynamic,
                          jet::ado::LockType::Optimistic);
        !st) {
        columnLoadFailed(ErrorText(st.error().number, QString::fromStdString(st.error().description)));
        return;
    }
    const int count = rs.Fields().Count();
    if (count == 0) {
        rs.Close();
        columnLoadFailed(QStringLiteral("カラムがない、もしくはカラム情報の取得に失敗しました！"));
        return;
    }
    s.gColumnCount = count - 1;
    s.gColumns.assign(static_cast<size_t>(count), ColumnInfo{});
    for (int i = 0; i < count; ++i) {
        const auto& field = rs.Fields()[i];
        const QString name = QString::fromStdString(field.Name());
        s.gColumns[i].Name = name;
        S_SetColumnFlags(i, name, field.Attributes());
        S_SetColumnType(i, static_cast<int>(field.Type()), field.DefinedSize(), hasUnsupported);
    }
    rs.Close();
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
    forEachSchemaRow(Schema::Columns, restrictAt(3, tableName), [&](const Recordset& r) {
        const QString column = fieldText(r, "COLUMN_NAME");
        for (int i = 0; i <= s.gColumnCount; ++i) {
            if (!sameName(s.gColumns[i].Name, column)) continue;
            s.gColumns[i].DefaultValue = fieldIsNull(r, "COLUMN_DEFAULT") ? QString() : fieldText(r, "COLUMN_DEFAULT");
            break;
        }
        return true;
    });
}

void S_LoadViewDefinition(const QString& viewName) {
    AppState& s = appState();
    s.gViewDefinition.clear();
    forEachSchemaRow(Schema::Views, restrictAt(3, viewName), [&](const Recordset& r) {
        if (fieldIsNull(r, "VIEW_DEFINITION")) return true;
        s.gViewDefinition = fieldText(r, "VIEW_DEFINITION").remove(QLatin1Char(';'));
        return false;
    });
}

}  // namespace quarnel
