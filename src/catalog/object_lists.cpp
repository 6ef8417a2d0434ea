#include "catalog/object_lists.h"

#include <QComboBox>
#include <QListWidget>

#include "core/app_state.h"
#include "core/identifiers.h"
#include "jet/ado/connection.h"
#include "jet/ado/recordset.h"
#include "jet/ado/value_text.h"
#include "ui/cls_list_view_ex.h"
#include "ui/error_box.h"
#include "ui/message_service.h"
#include "util/cls_string.h"

namespace quarnel {

namespace {

using jet::ado::Recordset;
using jet::ado::Schema;

constexpr int kLeft = 0;
constexpr int kCentre = 2;

// A failure inside a list routine: shown as number CRLF description, then the routine ends.
struct ListFailure {
    jet::Error error;
};

[[noreturn]] void fail(const jet::Error& e) { throw ListFailure{e}; }

void showFailure(const jet::Error& e) {
    ShowErrorWarning(nullptr, e.number, QString::fromStdString(e.description), appState().gAppTitle);
}

jet::ado::Connection& connection() {
    auto& conn = appState().gConn;
    if (!conn || !conn->isOpen()) fail(jet::Error{jet::err::Generic, "データベースに接続されていません。"});
    return *conn;
}

std::unique_ptr<Recordset> openSchema(Schema schema, std::vector<std::string> restrictions = {}) {
    auto rs = connection().OpenSchema(schema, restrictions);
    if (!rs) fail(rs.error());
    return std::move(rs.value());
}

// Restriction arrays as the callers build them: the one value at its position, blanks elsewhere.
std::vector<std::string> restrictAt(size_t length, size_t position1Based, const QString& value) {
    std::vector<std::string> r(length);
    r[position1Based - 1] = value.toStdString();
    return r;
}

QString text(const Recordset& rs, const char* name) {
    const jet::Value& v = rs.Fields()[name].Value();
    if (v.isNull()) return QString();
    return QString::fromStdString(jet::ado::valueText(v));
}

bool flag(const Recordset& rs, const char* name) {
    const jet::Value& v = rs.Fields()[name].Value();
    return v.kind() == jet::ValueKind::Boolean && v.asBoolean();
}

QString dateCell(const Recordset& rs, const char* name) {
    const jet::Value& v = rs.Fields()[name].Value();
    if (v.kind() != jet::ValueKind::DateTime) return QString();
    return QString::fromStdString(jet::ado::dateTimeText(v.asDateTime().days));
}

void moveNext(Recordset& rs) {
    if (auto st = rs.MoveNext(); !st) fail(st.error());
}

// Walks every row of a rowset, calling `take` for each; a JetException from a field read counts
// as a failure like any other.
template <typename F>
void forEachRow(Recordset& rs, F&& take) {
    try {
        while (!rs.IsEOF()) {
            take(rs);
            moveNext(rs);
        }
    } catch (const jet::JetException& e) {
        fail(e.error);
    }
}

bool passesTableFilter(const QString& type, bool showSystem) {
    const QString t = type.toUpper();
    if (t == "TABLE") return true;
    return showSystem && (t == "ACCESS TABLE" || t == "SYSTEM TABLE");
}

bool passesViewFilter(const QString& type, bool showSystem) {
    const QString t = type.toUpper();
    return t == "VIEW" || (showSystem && t == "SYSTEM VIEW");
}

bool proceduresSupported() {
    if (appState().gAccessVersion >= 2000) return true;
    MessageService::instance().warning(nullptr, "プロシージャは ACCESS 2000 からサポートされている機能です！",
                                       appState().gAppTitle);
    return false;
}

// The frame every list-view routine shares: columns first, rows from the rowset, then selection
// and column fitting, with painting suspended throughout.
struct ColumnDef {
    const char* header;
    int width;
    int align;
};

template <typename Fill>
void fillListView(clsListViewEX& list, std::initializer_list<ColumnDef> columns, Fill&& fill) {
    list.setAutoRedraw(false);
    list.ListItemsClear();
    list.ColumnHeaderClear();
    int i = 0;
    for (const auto& c : columns) list.ColumnHeaderAdd(i++, QString(), c.width, QString::fromUtf8(c.header), c.align);
    try {
        fill();
    } catch (const ListFailure& f) {
        showFailure(f.error);
        list.setAutoRedraw(true);
        return;
    }
    list.LV_SetIndex(0);
    list.ListView_AutoHeaderSize();
    list.setAutoRedraw(true);
}

template <typename Fill>
void fillListTarget(const ListTarget& target, Fill&& fill) {
    QWidget* w = target.widget();
    const bool wasVisible = w && w->isVisible();
    if (w) w->setVisible(false);
    try {
        fill();
    } catch (const ListFailure& f) {
        showFailure(f.error);
    }
    if (w && wasVisible) w->setVisible(true);
}

void addRow(clsListViewEX& list, const QStringList& cells) {
    const int row = list.ListItemsCount();
    list.ListItemsAdd(row, QString(), cells.value(0));
    for (int c = 1; c < cells.size(); ++c) list.ListItemsAddSubItem(row, c, cells[c]);
}

// Rows of the tables rowset that pass a filter, as (name, created, modified).
template <typename Filter, typename Take>
void readTables(Filter&& passes, Take&& take) {
    auto rs = openSchema(Schema::Tables);
    forEachRow(*rs, [&](Recordset& r) {
        if (passes(text(r, "TABLE_TYPE"))) take(text(r, "TABLE_NAME"), dateCell(r, "DATE_CREATED"), dateCell(r, "DATE_MODIFIED"));
    });
    rs->Close();
}

QString paddedName(const QString& name) {
    static const qrnl::clsString strings;
    return QString::fromStdString(strings.F_AddSpace(name.toStdString(), 30, false));
}

// The index rows not belonging to hidden system tables, as (name, flags, table).
template <typename Take>
void readIndexes(bool showSystem, Take&& take) {
    auto rs = openSchema(Schema::Indexes);
    forEachRow(*rs, [&](Recordset& r) {
        const QString table = text(r, "TABLE_NAME");
        if (!F_IsSystemTable(table, showSystem))
            take(text(r, "INDEX_NAME"), F_IndexFlags(flag(r, "PRIMARY_KEY"), flag(r, "UNIQUE")), table);
    });
    rs->Close();
}

// Constraint rows, as (kind code, name, table); an unknown type keeps the code of the row before.
template <typename Take>
void readConstraints(bool showSystem, Take&& take) {
    auto rs = openSchema(Schema::TableConstraints);
    QString code;
    forEachRow(*rs, [&](Recordset& r) {
        const QString table = text(r, "TABLE_NAME");
        if (F_IsSystemTable(table, showSystem)) return;
        const QString kind = F_ConstraintKindCode(text(r, "CONSTRAINT_TYPE"));
        if (!kind.isEmpty()) code = kind;
        take(code, text(r, "CONSTRAINT_NAME"), table);
    });
    rs->Close();
}

template <typename Take>
void readProcedures(Take&& take) {
    auto rs = openSchema(Schema::Procedures);
    forEachRow(*rs, [&](Recordset& r) { take(text(r, "PROCEDURE_NAME")); });
    rs->Close();
}

}  // namespace

ListTarget::ListTarget(QListWidget* list) : list_(list) {}
ListTarget::ListTarget(QComboBox* combo) : combo_(combo) {}

void ListTarget::clear() const {
    if (list_) list_->clear();
    if (combo_) combo_->clear();
}

void ListTarget::add(const QString& item) const {
    if (list_) list_->addItem(item);
    if (combo_) combo_->addItem(item);
}

QWidget* ListTarget::widget() const {
    if (list_) return list_;
    return combo_;
}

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

void S_ShowTables(clsListViewEX& list, const QString&, bool showSystem) {
    fillListView(list, {{"テーブル名", 100, kLeft}, {"作成日", 100, kLeft}, {"更新日", 100, kLeft}}, [&] {
        readTables([&](const QString& t) { return passesTableFilter(t, showSystem); },
                   [&](const QString& n, const QString& c, const QString& m) { addRow(list, {n, c, m}); });
    });
}

void S_ShowViews(clsListViewEX& list, const QString&, bool showSystem) {
    fillListView(list, {{"ビュー名", 100, kLeft}, {"作成日", 100, kLeft}, {"更新日", 100, kLeft}}, [&] {
        readTables([&](const QString& t) { return passesViewFilter(t, showSystem); },
                   [&](const QString& n, const QString& c, const QString& m) { addRow(list, {n, c, m}); });
    });
}

void S_ShowIndexes(clsListViewEX& list, const QString&, bool showSystem) {
    fillListView(list,
                 {{"インデックス名", 100, kLeft}, {"UNIQUE", 50, kCentre}, {"TYPE", 80, kCentre}, {"テーブル名", 100, kLeft}},
                 [&] {
                     readIndexes(showSystem, [&](const QString& n, const QString& f, const QString& t) {
                         addRow(list, {n, f, QString(), t});
                     });
                 });
}

void S_ShowConstraints(clsListViewEX& list, const QString&, bool showSystem) {
    fillListView(list, {{"種類", 100, kCentre}, {"制約名", 100, kLeft}, {"テーブル名", 100, kLeft}}, [&] {
        readConstraints(showSystem, [&](const QString& k, const QString& n, const QString& t) { addRow(list, {k, n, t}); });
    });
}

void S_ShowProcedures(clsListViewEX& list, const QString&) {
    fillListView(list, {{"プロシージャ名", 100, kLeft}}, [&] {
        if (!proceduresSupported()) return;
        readProcedures([&](const QString& n) { addRow(list, {n}); });
    });
}

void S_ListTables(const ListTarget& target, bool clearFirst, const QString&, bool showSystem) {
    fillListTarget(target, [&] {
        if (clearFirst) target.clear();
        readTables([&](const QString& t) { return passesTableFilter(t, showSystem); },
                   [&](const QString& n, const QString&, const QString&) { target.add(n); });
    });
}

void S_ListViews(const ListTarget& target, bool clearFirst, const QString&, bool showSystem) {
    fillListTarget(target, [&] {
        if (clearFirst) target.clear();
        readTables([&](const QString& t) { return passesViewFilter(t, showSystem); },
                   [&](const QString& n, const QString&, const QString&) { target.add(n); });
    });
}

void S_ListIndexes(const ListTarget& target, const QString&, bool showSystem) {
    fillListTarget(target, [&] {
        target.clear();
        readIndexes(showSystem, [&](const QString& n, const QString& f, const QString& t) {
            target.add(paddedName(n) + "\t" + f + "\t" + t);
        });
    });
}

void S_ListConstraints(const ListTarget& target, const QString&, bool showSystem) {
    fillListTarget(target, [&] {
        target.clear();
        readConstraints(showSystem, [&](const QString& k, const QString& n, const QString& t) {
            target.add(k + "\t" + paddedName(n) + "\t" + t);
        });
    });
}

void S_ListProcedures(const ListTarget& target, const QString&) {
    if (!proceduresSupported()) return;
    fillListTarget(target, [&] {
        target.clear();
        readProcedures([&](const QString& n) { target.add(n); });
    });
}

bool F_IsSystemTable(const QString& tableName, bool showSystem) {
    if (showSystem) return false;
    bool result = false;
    try {
        auto rs = openSchema(Schema::Tables, restrictAt(4, 3, tableName));
        forEachRow(*rs, [&](Recordset& r) {
            const QString t = text(r, "TABLE_TYPE").toUpper();
            result = t != "TABLE" && t != "VIEW";
        });
        rs->Close();
    } catch (const ListFailure& f) {
        showFailure(f.error);
    }
    return result;
}

QString F_ConstraintColumns(const QString& tableName, const QString& constraintName) {
    QStringList names;
    try {
        auto rs = openSchema(Schema::ConstraintColumnUsage, restrictAt(4, 3, tableName));
        forEachRow(*rs, [&](Recordset& r) {
            if (text(r, "CONSTRAINT_NAME").compare(constraintName, Qt::CaseInsensitive) == 0)
                names << text(r, "COLUMN_NAME").toUpper();
        });
        rs->Close();
    } catch (const ListFailure& f) {
        showFailure(f.error);
        return QString();
    }
    return names.join(", ");
}

QString F_IndexColumns(const QString& indexName, int mode) {
    QStringList columns;
    try {
        auto rs = openSchema(Schema::Indexes, restrictAt(5, 3, indexName));
        forEachRow(*rs, [&](Recordset& r) {
            const QString column = text(r, "COLUMN_NAME");
            if (mode != -1) {
                columns << column;
                return;
            }
            const jet::Value& collation = r.Fields()["COLLATION"].Value();
            const bool ascending = !collation.isNull() && jet::ado::valueText(collation) == "1";
            columns << F_Bracket(column) + (ascending ? " ASC" : " DESC");
        });
        rs->Close();
    } catch (const ListFailure& f) {
        showFailure(f.error);
        return QString();
    }
    return columns.join(", ");
}

QString F_ProcedureSQL(const QString& procedureName) {
    if (appState().gAccessVersion < 2000) return QString();
    QString result;
    try {
        auto rs = openSchema(Schema::Procedures, restrictAt(4, 3, procedureName));
        forEachRow(*rs, [&](Recordset& r) {
            result = "CREATE PROCEDURE " + procedureName + " AS \r\n" + text(r, "PROCEDURE_DEFINITION");
        });
        rs->Close();
    } catch (const ListFailure& f) {
        showFailure(f.error);
        return QString();
    }
    return result;
}

namespace {
// The fields of "SELECT * FROM table WHERE 1=0" on a recordset of its own.
jet::Result<std::unique_ptr<Recordset>> openEmptySelect(const QString& tableName, const char* whereText) {
    auto rs = std::make_unique<Recordset>();
    rs->cursorLocation = jet::ado::CursorLocation::Client;
    const std::string sql = ("SELECT * FROM " + F_QuoteName(tableName) + whereText).toStdString();
    if (auto st = rs->Open(sql, appState().gConnectString.toStdString(), jet::ado::CursorType::Dynamic,
                           jet::ado::LockType::Optimistic);
        !st)
        return st.error();
    return rs;
}
}  // namespace

void S_AddColumnNames(const QString& tableName, const ListTarget& target) {
    auto rs = openEmptySelect(tableName, " WHERE 1=0");
    if (!rs) {
        MessageService::instance().warning(
            nullptr,
            "カラム情報の取得に失敗しました！\r\n\r\n" + ErrorText(rs.error().number, QString::fromStdString(rs.error().description)),
            appState().gAppTitle);
        return;
    }
    for (int i = 0; i < (*rs)->Fields().Count(); ++i) target.add(QString::fromStdString((*rs)->Fields()[i].Name()));
    (*rs)->Close();
}

void S_AddQualifiedColumns(QListWidget* list, const QString& tableName, const QString& alias) {
    list->addItem(alias.isEmpty() ? tableName : tableName + " " + alias);
    auto rs = openEmptySelect(tableName, " WHERE 1 = 0");
    if (!rs) throw jet::JetException{rs.error()};
    const QString prefix = alias.isEmpty() ? tableName : alias;
    for (int i = 0; i < (*rs)->Fields().Count(); ++i)
        list->addItem(prefix + "." + QString::fromStdString((*rs)->Fields()[i].Name()));
    (*rs)->Close();
}

void S_FillUsers(QComboBox* combo) {
    combo->clear();
    combo->addItem("全ユーザ");
    combo->setCurrentIndex(0);
    combo->setEnabled(false);
}

}  // namespace quarnel
