#include "catalog/object_lists.h"

#include <QComboBox>
#include <QListWidget>

#include "catalog/object_rows.h"
#include "core/app_state.h"
#include "ui/cls_list_view_ex.h"
#include "ui/error_box.h"
#include "ui/message_service.h"
#include "util/cls_string.h"

namespace quarnel {

namespace {

constexpr int kLeft = 0;
constexpr int kCentre = 2;

// A failure of a list routine: shown as number CRLF description, then the routine ends.
void showFailure(const jet::Error& e) {
    ShowErrorWarning(nullptr, e.number, QString::fromStdString(e.description), appState().gAppTitle);
}

// The rows when they were read, else nothing after the failure has been shown.
template <typename Rows>
std::optional<Rows> shownOnFailure(jet::Result<Rows> rows) {
    if (!rows.isOk()) {
        showFailure(rows.error());
        return std::nullopt;
    }
    return std::move(rows.value());
}

bool proceduresSupported() {
    if (appState().gAccessVersion >= 2000) return true;
    MessageService::instance().warning(nullptr, "プロシージャは ACCESS 2000 からサポートされている機能です！",
                                       appState().gAppTitle);
    return false;
}

// The frame every list-view routine shares: columns first, then the rows, selection and column
// fitting, with painting suspended throughout. `fill` gives false when it failed.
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
    if (fill()) {
        list.LV_SetIndex(0);
        list.ListView_AutoHeaderSize();
    }
    list.setAutoRedraw(true);
}

template <typename Fill>
void fillListTarget(const ListTarget& target, Fill&& fill) {
    QWidget* w = target.widget();
    // Whether it was hidden on purpose, not whether it is on screen now: a box filled before its
    // window first shows must show with the window.
    const bool wasHidden = w && w->isHidden();
    if (w) w->setVisible(false);
    fill();
    if (w && !wasHidden) w->setVisible(true);
}

void addRow(clsListViewEX& list, const QStringList& cells) {
    const int row = list.ListItemsCount();
    list.ListItemsAdd(row, QString(), cells.value(0));
    for (int c = 1; c < cells.size(); ++c) list.ListItemsAddSubItem(row, c, cells[c]);
}

QString paddedName(const QString& name) {
    static const qrnl::clsString strings;
    return QString::fromStdString(strings.F_AddSpace(name.toStdString(), 30, false));
}

bool showDatedObjects(clsListViewEX& list, TableKind kind, bool showSystem) {
    auto rows = shownOnFailure(F_ReadTables(kind, showSystem));
    if (!rows) return false;
    for (const auto& r : *rows) addRow(list, {r.name, r.created, r.modified});
    return true;
}

void listDatedObjects(const ListTarget& target, bool clearFirst, TableKind kind, bool showSystem) {
    fillListTarget(target, [&] {
        if (clearFirst) target.clear();
        auto rows = shownOnFailure(F_ReadTables(kind, showSystem));
        if (!rows) return;
        for (const auto& r : *rows) target.add(r.name);
    });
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

void S_ShowTables(clsListViewEX& list, const QString&, bool showSystem) {
    fillListView(list, {{"テーブル名", 100, kLeft}, {"作成日", 100, kLeft}, {"更新日", 100, kLeft}},
                 [&] { return showDatedObjects(list, TableKind::Tables, showSystem); });
}

void S_ShowViews(clsListViewEX& list, const QString&, bool showSystem) {
    fillListView(list, {{"ビュー名", 100, kLeft}, {"作成日", 100, kLeft}, {"更新日", 100, kLeft}},
                 [&] { return showDatedObjects(list, TableKind::Views, showSystem); });
}

void S_ShowIndexes(clsListViewEX& list, const QString&, bool showSystem) {
    fillListView(list,
                 {{"インデックス名", 100, kLeft}, {"UNIQUE", 50, kCentre}, {"TYPE", 80, kCentre}, {"テーブル名", 100, kLeft}},
                 [&] {
                     auto rows = shownOnFailure(F_ReadIndexes(showSystem));
                     if (!rows) return false;
                     for (const auto& r : *rows) addRow(list, {r.name, r.flags, QString(), r.table});
                     return true;
                 });
}

void S_ShowConstraints(clsListViewEX& list, const QString&, bool showSystem) {
    fillListView(list, {{"種類", 100, kCentre}, {"制約名", 100, kLeft}, {"テーブル名", 100, kLeft}}, [&] {
        auto rows = shownOnFailure(F_ReadConstraints(showSystem));
        if (!rows) return false;
        for (const auto& r : *rows) addRow(list, {r.code, r.name, r.table});
        return true;
    });
}

void S_ShowProcedures(clsListViewEX& list, const QString&) {
    fillListView(list, {{"プロシージャ名", 100, kLeft}}, [&] {
        if (!proceduresSupported()) return true;
        auto names = shownOnFailure(F_ReadProcedures());
        if (!names) return false;
        for (const auto& n : *names) addRow(list, {n});
        return true;
    });
}

void S_ListTables(const ListTarget& target, bool clearFirst, const QString&, bool showSystem) {
    listDatedObjects(target, clearFirst, TableKind::Tables, showSystem);
}

void S_ListViews(const ListTarget& target, bool clearFirst, const QString&, bool showSystem) {
    listDatedObjects(target, clearFirst, TableKind::Views, showSystem);
}

void S_ListIndexes(const ListTarget& target, const QString&, bool showSystem) {
    fillListTarget(target, [&] {
        target.clear();
        auto rows = shownOnFailure(F_ReadIndexes(showSystem));
        if (!rows) return;
        for (const auto& r : *rows) target.add(paddedName(r.name) + "\t" + r.flags + "\t" + r.table);
    });
}

void S_ListConstraints(const ListTarget& target, const QString&, bool showSystem) {
    fillListTarget(target, [&] {
        target.clear();
        auto rows = shownOnFailure(F_ReadConstraints(showSystem));
        if (!rows) return;
        for (const auto& r : *rows) target.add(r.code + "\t" + paddedName(r.name) + "\t" + r.table);
    });
}

void S_ListProcedures(const ListTarget& target, const QString&) {
    if (!proceduresSupported()) return;
    fillListTarget(target, [&] {
        target.clear();
        auto names = shownOnFailure(F_ReadProcedures());
        if (!names) return;
        for (const auto& n : *names) target.add(n);
    });
}

bool F_IsSystemTable(const QString& tableName, bool showSystem) {
    return shownOnFailure(F_ReadIsSystemTable(tableName, showSystem)).value_or(false);
}

QString F_ConstraintColumns(const QString& tableName, const QString& constraintName) {
    return shownOnFailure(F_ReadConstraintColumns(tableName, constraintName)).value_or(QStringList()).join(", ");
}

QString F_IndexColumns(const QString& indexName, int mode) {
    return shownOnFailure(F_ReadIndexColumns(indexName, mode == -1)).value_or(QStringList()).join(", ");
}

void S_AddColumnNames(const QString& tableName, const ListTarget& target) {
    auto names = F_ReadColumnNames(tableName);
    if (!names.isOk()) {
        MessageService::instance().warning(nullptr,
                                           "カラム情報の取得に失敗しました！\r\n\r\n" +
                                               ErrorText(names.error().number,
                                                         QString::fromStdString(names.error().description)),
                                           appState().gAppTitle);
        return;
    }
    for (const auto& n : *names) target.add(n);
}

jet::Status S_AddQualifiedColumns(QListWidget* list, const QString& tableName, const QString& alias) {
    list->addItem(alias.isEmpty() ? tableName : tableName + " " + alias);
    auto names = F_ReadColumnNames(tableName);
    if (!names.isOk()) return names.error();
    const QString prefix = alias.isEmpty() ? tableName : alias;
    for (const auto& n : *names) list->addItem(prefix + "." + n);
    return jet::Status::ok();
}

void S_FillUsers(QComboBox* combo) {
    combo->clear();
    combo->addItem("全ユーザ");
    combo->setCurrentIndex(0);
    combo->setEnabled(false);
}

}  // namespace quarnel
