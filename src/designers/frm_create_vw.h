#pragma once
// The view designer, on two pages: the view's name and the tables and views it reads (each with
// an optional alias), then their columns, a proposed SELECT joining equal column names, paste
// aids and the statement, shown or run. Opened from the main screen, which hides until the
// designer closes.
#include <QMainWindow>
#include <QString>

#include <array>
#include <vector>

#include "designers/view_design.h"
#include "ui/caller_stand_in.h"

class QAction;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QPushButton;

namespace quarnel {

class frmCreateVW : public QMainWindow {
    Q_OBJECT
public:
    explicit frmCreateVW(QWidget* parent = nullptr);

    // Makes the designer, hides `caller` and shows the designer; `caller` comes back when it closes.
    static frmCreateVW* S_Show(QWidget* caller);

    // Page 1 with the tables and views, none ticked, and the paste list.
    void S_Load();
    // Unticks every source.
    void S_UntickAll();
    // Asks for an alias of the current source.
    void S_SetAlias();
    // To page 2: checks the name and the sources, lists their columns and proposes the SELECT.
    void S_MoveNext();
    // Back to page 1; the statement stays.
    void S_MoveBack();
    // Pastes a column-list item, or a paste-list item (the first pastes nothing).
    void S_PasteColumn(int row);
    void S_PasteTemplate(int index);
    // Empties the statement after asking.
    void S_ClearSQL();
    // "CREATE VIEW [name] AS" CRLF and the statement, or empty after the warning.
    QString F_ComposeSQL();
    void S_ShowSQL();
    // Runs the statement; on success says so, refreshes the main screen's views and goes back.
    void S_Create();

    // The statement box's text with CR LF line ends.
    QString F_BodyText() const;
    bool F_OnSecondPage() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void buildFirstPage(QWidget* central);
    void buildSecondPage(QWidget* central);
    void buildMenus();
    void showPage(int page);
    std::vector<ViewSource> tickedSources() const;
    void listColumns(const std::vector<ViewSource>& sources);
    void proposeSkeleton(const std::vector<ViewSource>& sources);

    QLineEdit* txtViewName_ = nullptr;
    QListWidget* lstTable_ = nullptr;
    QListWidget* lstFieldV_ = nullptr;
    QComboBox* cboPaste_ = nullptr;
    QLabel* lblCreate_ = nullptr;
    QPlainTextEdit* txtCreate_ = nullptr;
    std::array<QGroupBox*, 2> fraMode_{};
    std::array<QPushButton*, 2> cmdCreate_{};
    std::array<QAction*, 2> mnuFileMove_{};
    std::array<QAction*, 2> mnuFileExe_{};
    QMenu* mnuEdit_ = nullptr;
    bool activated_ = false;
    CallerStandIn standIn_;
};

}  // namespace quarnel
