#pragma once
// The table designer: a table's name and columns on the first page, its primary key and extra
// constraint text on the second, the CREATE TABLE composed from both, shown or run. It starts
// empty or as a copy of the columns of the loaded table ("類似テーブルの作成").
#include <QMainWindow>
#include <QString>

#include <array>
#include <optional>
#include <vector>

#include "designers/column_spec.h"
#include "ui/caller_stand_in.h"

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QPushButton;

namespace quarnel {

class clsListViewEX;

class frmCreateTBL : public QMainWindow {
    Q_OBJECT
public:
    enum Page { kColumnsPage = 0, kKeyPage = 1 };
    enum Direction { kUp = 0, kDown = 1 };

    explicit frmCreateTBL(QWidget* parent = nullptr);
    ~frmCreateTBL() override;

    // Makes the designer, hides `caller` and shows the designer; `caller` comes back when it
    // closes. With `clone` the columns come from the loaded definition (gColumns).
    static frmCreateTBL* S_Show(QWidget* caller, bool clone);

    // Appends one row per loaded column: its name, type label, text size, NOT NULL mark and
    // default (without the "=" Access may put in front); no key, no unique mark, no table name.
    void S_TableClone();

    // The column list's commands.
    void S_ColumnNew();
    void S_ColumnChange();
    void S_ColumnDelete();
    void S_ColumnMove(int direction);
    void S_ColumnFromDictionary();
    void S_ColumnToDictionary();

    // "次へ" (to the key page, after its checks) and "前へ".
    void S_NextPage();
    void S_PreviousPage();

    // The key page's commands.
    void S_KeyTicked();
    void S_KeyAdd();
    void S_KeyRemove();
    void S_KeyMove(int direction);
    void S_Paste(int index);

    // "作成開始" runs the statement, "SQL表示" shows it; both after the key checks.
    void S_Create();
    void S_ShowSQL();
    // The statement as it stands; nullopt after a refused key check.
    std::optional<QString> F_BuildSQL();

    int currentPage() const;
    clsListViewEX& listView() { return *list_; }
    std::vector<ColumnSpec> F_Rows() const;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    QWidget* buildColumnsPage();
    QWidget* buildKeyPage();
    void buildMenus();
    void showPage(int page);
    void enableKeyControls(bool on);
    bool selectedRow(int& row) const;
    // False, after the warning, when a row other than `exceptRow` holds the name.
    bool nameIsFree(const QString& name, int exceptRow);
    void appendRow(const ColumnSpec& spec);
    void addFromText(const QString& text);
    void warn(const QString& text);

    clsListViewEX* list_ = nullptr;
    std::array<QGroupBox*, 2> fraMode_{};
    QLineEdit* txtTableName_ = nullptr;
    QCheckBox* chkPK_ = nullptr;
    QLabel* lblSubKey_ = nullptr;
    QLineEdit* txtPK_ = nullptr;
    QComboBox* cboPK_ = nullptr;
    QListWidget* lstPK_ = nullptr;
    std::array<QPushButton*, 2> cmdPKEdit_{};
    std::array<QPushButton*, 2> cmdPKMove_{};
    QPlainTextEdit* txtAddWhere_ = nullptr;
    std::array<QPushButton*, 2> cmdCreate_{};

    std::array<QAction*, 2> mnuFileMove_{};
    std::array<QAction*, 2> mnuFileExe_{};
    QMenu* mnuEdit_ = nullptr;
    QMenu* mnuPopPK_ = nullptr;
    CallerStandIn standIn_;
};

}  // namespace quarnel
