#pragma once
// The dictionary editor: changes, deletes and sorts the entries of the column dictionary and
// saves them as a whole. Opened from the main screen, which hides until the editor closes.
#include <QMainWindow>
#include <QString>

#include "ui/caller_stand_in.h"

class QMenu;

namespace quarnel {

class clsListViewEX;

class frmDicMst : public QMainWindow {
    Q_OBJECT
public:
    explicit frmDicMst(QWidget* parent = nullptr);
    ~frmDicMst() override;

    // Makes the editor, hides `caller` and shows the editor; `caller` comes back when it closes.
    static frmDicMst* S_Show(QWidget* caller);

    // Lists the dictionary and selects the first entry.
    void S_Load();
    // Opens the column dialog on the selected entry and takes back what it gives.
    void S_EditColumn();
    // Removes the selected entry without asking.
    void S_DeleteColumn();
    // Writes every row, in list order, over the dictionary.
    void S_Save();

    clsListViewEX& listView() { return *list_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    void buildMenus();
    bool hasSelection() const;

    clsListViewEX* list_ = nullptr;
    QMenu* mnuEdit_ = nullptr;
    CallerStandIn standIn_;
};

}  // namespace quarnel
