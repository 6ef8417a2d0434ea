#pragma once
// The index designer: an index over ticked columns of one table or view, each ascending or
// descending, optionally unique; shows the statement or runs it. Opened from the main screen,
// which hides until the designer closes.
#include <QMainWindow>
#include <QString>

#include "ui/caller_stand_in.h"

class QAction;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;

namespace quarnel {

class frmCreateIDX : public QMainWindow {
    Q_OBJECT
public:
    explicit frmCreateIDX(QWidget* parent = nullptr);

    // Makes the designer, hides `caller` and shows the designer; `caller` comes back when it closes.
    static frmCreateIDX* S_Show(QWidget* caller);

    // Fills the user box and the tables and views, and lists the first one's columns.
    void S_Load();
    // Lists the columns of the chosen table or view, all ascending and none ticked.
    void S_ListColumns();
    // Turns the current item's direction mark round.
    void S_ToggleDirection();
    // The statement of the controls, or empty after the warning that says what is missing.
    QString F_ComposeSQL();
    // Shows the statement.
    void S_ShowSQL();
    // Runs the statement; on success refreshes the main screen's index list and says so.
    void S_Create();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    void buildMenus();
    // A warning, then the focus on `focus` when given.
    void refuse(const QString& text, QWidget* focus = nullptr);

    QLineEdit* txtIdxName_ = nullptr;
    QComboBox* cboUser_ = nullptr;
    QComboBox* cboTable_ = nullptr;
    QListWidget* lstField_ = nullptr;
    QCheckBox* chkUQ_ = nullptr;
    QAction* mnuEditUnique_ = nullptr;
    CallerStandIn standIn_;
};

}  // namespace quarnel
