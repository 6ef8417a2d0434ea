#pragma once
// The lists of database objects by kind (object_rows.h) shown in the main screen's list view and
// the plain lists of other screens. A failure to read them is shown as the error's number and text.
#include <QString>

#include "catalog/object_rows.h"
#include "jet/common/error.h"

class QComboBox;
class QListWidget;
class QWidget;

namespace quarnel {

class clsListViewEX;

// A plain list box or combo box that a list routine fills; hidden while it is filled.
class ListTarget {
public:
    ListTarget(QListWidget* list);  // NOLINT: implicit by design, the routines take either control
    ListTarget(QComboBox* combo);   // NOLINT
    void clear() const;
    void add(const QString& item) const;
    QWidget* widget() const;

private:
    QListWidget* list_ = nullptr;
    QComboBox* combo_ = nullptr;
};

// List-view routines for the main screen.
void S_ShowTables(clsListViewEX& list, const QString& ownerFilter, bool showSystem);
void S_ShowViews(clsListViewEX& list, const QString& ownerFilter, bool showSystem);
void S_ShowIndexes(clsListViewEX& list, const QString& ownerFilter, bool showSystem);
void S_ShowConstraints(clsListViewEX& list, const QString& ownerFilter, bool showSystem);
void S_ShowProcedures(clsListViewEX& list, const QString& ownerFilter);

// List-box routines for the other screens.
void S_ListTables(const ListTarget& target, bool clearFirst, const QString& ownerFilter, bool showSystem);
void S_ListViews(const ListTarget& target, bool clearFirst, const QString& ownerFilter, bool showSystem);
void S_ListIndexes(const ListTarget& target, const QString& ownerFilter, bool showSystem);
void S_ListConstraints(const ListTarget& target, const QString& ownerFilter, bool showSystem);
void S_ListProcedures(const ListTarget& target, const QString& ownerFilter);

bool F_IsSystemTable(const QString& tableName, bool showSystem);
QString F_ConstraintColumns(const QString& tableName, const QString& constraintName);
// mode -1 gives the SQL form: [column] ASC|DESC.
QString F_IndexColumns(const QString& indexName, int mode);
void S_AddColumnNames(const QString& tableName, const ListTarget& target);
// The failure is the caller's to report.
jet::Status S_AddQualifiedColumns(QListWidget* list, const QString& tableName, const QString& alias);
void S_FillUsers(QComboBox* combo);

}  // namespace quarnel
