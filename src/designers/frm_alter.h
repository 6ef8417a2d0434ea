#pragma once
// Table alteration: columns marked to be added or dropped and then sent one ALTER TABLE each,
// constraints dropped (with CASCADE when asked), and a free ALTER TABLE statement.
#include <QString>
#include <QWidget>

#include <array>

#include "ui/caller_stand_in.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QPlainTextEdit;

namespace quarnel {

class clsListViewEX;

class frmAlter : public QWidget {
    Q_OBJECT
public:
    enum Mode { kColumnMode = 0, kConstraintMode = 1, kFreeSqlMode = 2 };
    // The cells of the column list.
    enum Cell { kMark = 0, kName, kType, kSize, kKey, kNull, kDefault, kUnique, kForeign, kCellCount };

    explicit frmAlter(QWidget* parent = nullptr);
    ~frmAlter() override;

    // Makes the screen for `table`, hides `caller` and shows the screen; `caller` comes back
    // when it closes.
    static frmAlter* S_Open(QWidget* caller, const QString& table);
    // Loads the table's definition into the lists and shows the screen.
    void S_ShowForm(const QString& strTable);

    void S_SetMode(int mode);
    // Column mode.
    void S_ColumnAdd();
    void S_ColumnFromDictionary();
    void S_ColumnChange();
    void S_ToggleDrop();
    void S_ApplyColumnChanges();
    // Constraint mode.
    void S_DropConstraint();
    // Free statement mode.
    void S_Paste(int index);
    void S_ExecuteFreeSQL();

    clsListViewEX& listView() { return *list_; }
    QListWidget* constraintList() const { return lstConst_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* buildColumnMode();
    QWidget* buildConstraintMode();
    QWidget* buildFreeSqlMode();
    void loadDefinition();
    void fillColumnList();
    void fillConstraintList();
    bool selectedRow(int& row) const;
    bool nameIsFree(const QString& name, int exceptRow);
    void addFromText(const QString& text);
    bool run(const QString& sql);
    void warn(const QString& text);

    QString table_;
    clsListViewEX* list_ = nullptr;
    QComboBox* cboMode_ = nullptr;
    std::array<QGroupBox*, 3> fraMode_{};
    QListWidget* lstConst_ = nullptr;
    QCheckBox* chkCascade_ = nullptr;
    QLabel* lblOther_ = nullptr;
    QPlainTextEdit* txtSQL_ = nullptr;
    CallerStandIn standIn_;
};

}  // namespace quarnel
