#pragma once
// The lists of database objects by kind, read from the provider's schema rowsets in the order the
// provider returns them, for the main screen's list view and the plain lists of other screens.
#include <QString>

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
QString F_ProcedureSQL(const QString& procedureName);
void S_AddColumnNames(const QString& tableName, const ListTarget& target);
// Errors are not caught here: they reach the calling screen as a JetException.
void S_AddQualifiedColumns(QListWidget* list, const QString& tableName, const QString& alias);
void S_FillUsers(QComboBox* combo);

// The texts of the lists, shared with the screens that parse list lines back.
QString F_IndexFlags(bool primaryKey, bool unique);
// "PK", "FK", "CK", "UQ", or empty for a type none of them names.
QString F_ConstraintKindCode(const QString& constraintType);

}  // namespace quarnel
