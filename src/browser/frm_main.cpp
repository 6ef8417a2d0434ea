#include "browser/frm_main.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "browser/object_drop.h"
#include "catalog/object_lists.h"
#include "catalog/table_def.h"
#include "connect/frm_option.h"
#include "core/app_state.h"
#include "core/identifiers.h"
#include "core/screen_navigator.h"
#include "core/sql_exec.h"
#include "core/sql_log.h"
#include "core/window_position.h"
#include "data/frm_master_a.h"
#include "designers/frm_create_idx.h"
#include "designers/frm_create_vw.h"
#include "designers/frm_desc.h"
#include "designers/frm_dic_mst.h"
#include "designers/main_list_refresh.h"
#include "output/definition_sql.h"
#include "sqlbench/frm_sql_display.h"
#include "sqlbench/frm_sql_exec.h"
#include "sqlbench/sql_history.h"
#include "ui/cls_list_view_ex.h"
#include "ui/file_dialogs.h"
#include "ui/message_service.h"
#include "ui/named_action.h"
#include "ui/shell_open.h"
#include "ui/text_viewer.h"
#include "util/cls_text.h"

namespace quarnel {

namespace {

enum Kind { kTable = 0, kView = 1, kIndex = 2, kConstraint = 3, kProcedure = 4 };

// Which kinds each command serves, by the kind's index.
using KindMask = std::array<bool, frmMain::kKindCount>;
constexpr std::array<KindMask, frmMain::kOperationCount> kOperationKinds = {{
    {true, true, true, true, false},     // (0) open
    {true, false, false, false, false},  // (1) delete all rows
    {true, true, true, true, true},      // (2) drop
    {true, false, false, false, false},  // (3) alter the table
    {true, true, true, false, true},     // (4) creation SQL
}};
constexpr std::array<KindMask, frmMain::kOtherCount> kOtherKinds = {{
    {true, true, false, false, false},   // column information
    {true, true, false, false, false},   // file output
    {true, false, false, false, false},  // import
}};
constexpr KindMask kCloneKinds = {true, false, false, false, false};
// Every screen behind the other buttons is part of the app: column information, file output,
// import and the similar table (the table designer).
constexpr std::array<bool, frmMain::kOtherCount> kOtherScreensReady = {true, true, true};
constexpr bool kCloneScreenReady = true;
constexpr int kTableDesignerScreen = 0;
constexpr int kViewDesigner = 1;
constexpr int kIndexDesigner = 2;
constexpr int kBulkOutputScreen = 4;
// The tool buttons that open a screen, by index: the user screen's button is always off.
constexpr std::array<bool, frmMain::kSubFormCount> kSubScreensReady = {true, true, true, false, true, true, true};

// The part of each command this build can carry out; a command whose screen is not part of the
// app yet stays off rather than pretend to work.
constexpr std::array<KindMask, frmMain::kOperationCount> kOperationReady = {{
    {true, true, true, true, false},
    {true, true, true, true, true},
    {true, true, true, true, true},
    {true, false, false, false, false},
    {true, true, true, false, true},
}};

constexpr int kDesignWidthTwips = 8820;
constexpr int kDesignHeightTwips = 5970;

const char* const kKindTexts[frmMain::kKindCount] = {"テーブル", "ビュー", "インデックス", "制約", "プロシージャ"};

QString appTitle() { return appState().gAppTitle; }

QString constraintKindText(const QString& code) {
    if (code == QLatin1String("PK")) return QStringLiteral("プリイマリーキー制約");
    if (code == QLatin1String("FK")) return QStringLiteral("外部参照制約");
    if (code == QLatin1String("CK")) return QStringLiteral("チェック制約");
    if (code == QLatin1String("UQ")) return QStringLiteral("一意制約");
    return code;
}

QToolButton* makeButton(QWidget* parent, const QString& name, const QString& text, const QString& tip) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(text);
    b->setToolTip(tip);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return b;
}

}  // namespace

frmMain::frmMain(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("frmMain"));
    buildControls();
    buildMenus();
    // The designers refresh the list of the main screen that is there when they finish.
    S_SetMainListRefresher([screen = QPointer<frmMain>(this)](int kind) {
        if (screen) screen->S_RefreshList(kind);
    });
}

// The list view goes before the widgets it lives in.
frmMain::~frmMain() {
    delete searchScreen_.data();
    delete list_;
}

QString frmMain::F_KindText(int kind) {
    if (kind < 0 || kind >= kKindCount) return QString();
    return QString::fromUtf8(kKindTexts[kind]);
}

QString frmMain::F_CountText(int count) {
    return QStringLiteral("[%1件]").arg(count, 5, 10, QLatin1Char('0'));
}

void frmMain::buildControls() {
    auto* central = new QWidget(this);
    setCentralWidget(central);
    auto* layout = new QVBoxLayout(central);

    auto* top = new QHBoxLayout();
    cmdSave_ = makeButton(central, QStringLiteral("cmdSave"), QStringLiteral("一覧保存"),
                          QStringLiteral("テーブル一覧をファイルに保存します"));
    top->addWidget(cmdSave_);
    const char* const subTexts[kSubFormCount] = {"テーブル作成", "ビュー作成", "インデックス作成", "ユーザ作成",
                                                 "一括出力",     "SQL実行",    "カラム辞書"};
    const char* const subTips[kSubFormCount] = {
        "テーブル作成画面を表示します", "ビュー作成画面を表示します",   "インデックス作成画面を表示します",
        "ユーザ作成画面を表示します",   "一括ファイル出力画面を表示します", "SQL文実行画面を表示します",
        "カラム辞書編集画面を表示します"};
    for (int i = 0; i < kSubFormCount; ++i) {
        cmdSubForm_[i] = makeButton(central, QStringLiteral("cmdSubForm_%1").arg(i), QString::fromUtf8(subTexts[i]),
                                    QString::fromUtf8(subTips[i]));
        cmdSubForm_[i]->setEnabled(kSubScreensReady[i]);
        top->addWidget(cmdSubForm_[i]);
    }
    connect(cmdSubForm_[kViewDesigner], &QToolButton::clicked, this, &frmMain::S_OpenViewDesigner);
    connect(cmdSubForm_[kIndexDesigner], &QToolButton::clicked, this, &frmMain::S_OpenIndexDesigner);
    connect(cmdSubForm_[kSqlScreen], &QToolButton::clicked, this, &frmMain::S_OpenSqlScreen);
    connect(cmdSubForm_[kBulkOutputScreen], &QToolButton::clicked, this, &frmMain::S_OpenBulkOutput);
    connect(cmdSubForm_[kDictionaryScreen], &QToolButton::clicked, this, &frmMain::S_OpenDictionary);
    connect(cmdSubForm_[kTableDesignerScreen], &QToolButton::clicked, this, &frmMain::S_OpenTableDesigner);
    cmdFind_ = makeButton(central, QStringLiteral("cmdFind"), QStringLiteral("検索"), QStringLiteral("オブジェクトを検索します"));
    top->addWidget(cmdFind_);
    top->addStretch();
    auto* exit = new QToolButton(central);
    exit->setObjectName(QStringLiteral("cmdExit"));
    exit->setText(QStringLiteral("終了(切断)"));
    exit->setToolTip(QStringLiteral("接続中のデータベースから切断します"));
    top->addWidget(exit);
    layout->addLayout(top);

    auto* choice = new QHBoxLayout();
    cboUser_ = new QComboBox(central);
    cboUser_->setObjectName(QStringLiteral("cboUser"));
    cboUser_->setToolTip(QStringLiteral("ユーザを選択して下さい。"));
    cboKind_ = new QComboBox(central);
    cboKind_->setObjectName(QStringLiteral("cboKind"));
    cboKind_->setToolTip(QStringLiteral("オブジェクトの種類を選択して下さい。"));
    lblObjectNum_ = new QLabel(F_CountText(0), central);
    lblObjectNum_->setObjectName(QStringLiteral("lblObjectNum"));
    lblObjectNum_->setAlignment(Qt::AlignCenter);
    lblObjectNum_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    lblObjectNum_->setMinimumWidth(90);
    choice->addWidget(cboUser_, 1);
    choice->addWidget(cboKind_, 1);
    choice->addWidget(lblObjectNum_);
    layout->addLayout(choice);

    picLV_ = new QWidget(central);
    picLV_->setObjectName(QStringLiteral("picLV"));
    layout->addWidget(picLV_, 1);

    auto* bottom = new QHBoxLayout();
    const char* const exeTexts[kOperationCount] = {"開く", "全削除", "削除", "定義変更", "CREATE文"};
    const char* const exeTips[kOperationCount] = {"マスターを開きます", "テーブル内の全データを削除します",
                                                  "オブジェクトを削除します", "テーブル定義変更画面を表示します",
                                                  "CREATE SQL 文を表示します"};
    for (int i = 0; i < kOperationCount; ++i) {
        cmdTableExe_[i] = makeButton(central, QStringLiteral("cmdTableExe_%1").arg(i), QString::fromUtf8(exeTexts[i]),
                                     QString::fromUtf8(exeTips[i]));
        bottom->addWidget(cmdTableExe_[i]);
    }
    const char* const otherTexts[kOtherCount] = {"カラム情報", "ファイル出力", "インポート"};
    const char* const otherTips[kOtherCount] = {"カラム情報を表示します", "ファイル出力画面を表示します",
                                                "インポート画面を表示します"};
    for (int i = 0; i < kOtherCount; ++i) {
        cmdTableOther_[i] = makeButton(central, QStringLiteral("cmdTableOther_%1").arg(i),
                                       QString::fromUtf8(otherTexts[i]), QString::fromUtf8(otherTips[i]));
        bottom->addWidget(cmdTableOther_[i]);
    }
    cmdTableClone_ = makeButton(central, QStringLiteral("cmdTableClone"), QStringLiteral("類似作成"),
                                QStringLiteral("類似テーブルの作成"));
    bottom->addWidget(cmdTableClone_);
    bottom->addStretch();
    chkSysTBL_ = new QCheckBox(QStringLiteral("システムオブジェクトも表示"), central);
    chkSysTBL_->setObjectName(QStringLiteral("chkSysTBL"));
    chkSysTBL_->setToolTip(QStringLiteral("システムオブジェクトも表示する場合はチェックを入れる"));
    bottom->addWidget(chkSysTBL_);
    layout->addLayout(bottom);

    list_ = new clsListViewEX(this);
    list_->setTargetPictureBox(picLV_);
    list_->setViewStyle(1);
    list_->setFullRowSelect(true);
    list_->setGlidLine(true);
    list_->setNoSortHeader(true);
    list_->setShowSelAlways(true);
    list_->setSingleSel(true);
    list_->Create();
    list_->ColumnHeaderAdd(0, QString(), 100, QStringLiteral("テーブル名"), 0);
    list_->ListView_AutoHeaderSize();

    connect(cmdSave_, &QToolButton::clicked, this, &frmMain::S_SaveList);
    connect(cmdFind_, &QToolButton::clicked, this, &frmMain::S_FindObject);
    connect(exit, &QToolButton::clicked, this, &QWidget::close);
    connect(cmdTableExe_[0], &QToolButton::clicked, this, &frmMain::S_OpenObject);
    connect(cmdTableExe_[1], &QToolButton::clicked, this, &frmMain::S_DeleteAllRows);
    connect(cmdTableExe_[2], &QToolButton::clicked, this, &frmMain::S_DropSelected);
    connect(cmdTableExe_[3], &QToolButton::clicked, this, &frmMain::S_AlterTable);
    connect(cmdTableClone_, &QToolButton::clicked, this, &frmMain::S_CloneTable);
    connect(cmdTableExe_[4], &QToolButton::clicked, this, &frmMain::S_ShowCreateSQL);
    connect(cmdTableOther_[0], &QToolButton::clicked, this, &frmMain::S_ShowColumnInfo);
    connect(cmdTableOther_[1], &QToolButton::clicked, this, &frmMain::S_OpenFileOutput);
    connect(cmdTableOther_[2], &QToolButton::clicked, this, &frmMain::S_OpenImport);
    connect(cboKind_, &QComboBox::activated, this, [this] { onKindChanged(); });
    connect(chkSysTBL_, &QCheckBox::clicked, this, [this] { fillList(); });
    connect(list_, &clsListViewEX::Click, this, [this] { list_->LV_SetFocus(); });
    connect(list_, &clsListViewEX::DBClick, this, &frmMain::S_OpenObject);
    connect(list_, &clsListViewEX::ReturnKey, this, &frmMain::S_OpenObject);
    connect(list_, &clsListViewEX::RightClick, this, &frmMain::popupOperations);
}

void frmMain::buildMenus() {
    QMenu* file = menuBar()->addMenu(QStringLiteral("ファイル(&F)"));
    file->setObjectName(QStringLiteral("mnuFile"));
    mnuSave_ = addNamedAction(file, QStringLiteral("mnuSave"), QStringLiteral("テーブル一覧ファイル出力(&S)"));
    connect(mnuSave_, &QAction::triggered, this, &frmMain::S_SaveList);
    file->addSeparator();
    const char* const subItems[kSubFormCount] = {
        "テーブル作成画面の起動(&C)", "ビュー作成画面の起動(&V)",  "インデックス作成画面の起動(&I)",
        "ユーザ作成画面の起動(&U)",   "一括ファイル出力画面の起動(O)", "SQL文実行画面の起動(&E)",
        "カラム辞書編集画面の起動(&D)"};
    for (int i = 0; i < kSubFormCount; ++i) {
        mnuSubForm_[i] = addNamedAction(file, QStringLiteral("mnuSubForm_%1").arg(i), QString::fromUtf8(subItems[i]));
        mnuSubForm_[i]->setEnabled(kSubScreensReady[i]);
    }
    connect(mnuSubForm_[kViewDesigner], &QAction::triggered, this, &frmMain::S_OpenViewDesigner);
    connect(mnuSubForm_[kIndexDesigner], &QAction::triggered, this, &frmMain::S_OpenIndexDesigner);
    connect(mnuSubForm_[kSqlScreen], &QAction::triggered, this, &frmMain::S_OpenSqlScreen);
    connect(mnuSubForm_[kBulkOutputScreen], &QAction::triggered, this, &frmMain::S_OpenBulkOutput);
    connect(mnuSubForm_[kDictionaryScreen], &QAction::triggered, this, &frmMain::S_OpenDictionary);
    connect(mnuSubForm_[kTableDesignerScreen], &QAction::triggered, this, &frmMain::S_OpenTableDesigner);
    file->addSeparator();
    QAction* find = addNamedAction(file, QStringLiteral("mnuFind"), QStringLiteral("オブジェクト検索(&F)"));
    find->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    connect(find, &QAction::triggered, this, &frmMain::S_FindObject);
    file->addSeparator();
    QAction* exit = addNamedAction(file, QStringLiteral("mnuExit"), QStringLiteral("終了(切断)(&X)"));
    connect(exit, &QAction::triggered, this, &QWidget::close);

    mnuObject_ = menuBar()->addMenu(QStringLiteral("オブジェクト操作(&M)"));
    mnuObject_->setObjectName(QStringLiteral("mnuObject"));
    mnuCopyName_ = addNamedAction(mnuObject_, QStringLiteral("mnuCopyName"), QStringLiteral("オブジェクト名のコピー"));
    connect(mnuCopyName_, &QAction::triggered, this, &frmMain::S_CopyObjectName);
    mnuObject_->addSeparator();
    const char* const exeItems[kOperationCount] = {"データ編集前画面を開く(&E)", "テーブル内の全データ削除(&T)",
                                                   "オブジェクトを削除(&D)", "テーブル定義の変更(&A)",
                                                   "CREATE SQL 文を表示(&O)"};
    for (int i = 0; i < kOperationCount; ++i)
        mnuTableExe_[i] = addNamedAction(mnuObject_, QStringLiteral("mnuTableExe_%1").arg(i),
                                         QString::fromUtf8(exeItems[i]));
    connect(mnuTableExe_[0], &QAction::triggered, this, &frmMain::S_OpenObject);
    connect(mnuTableExe_[1], &QAction::triggered, this, &frmMain::S_DeleteAllRows);
    connect(mnuTableExe_[2], &QAction::triggered, this, &frmMain::S_DropSelected);
    connect(mnuTableExe_[3], &QAction::triggered, this, &frmMain::S_AlterTable);
    connect(mnuTableExe_[4], &QAction::triggered, this, &frmMain::S_ShowCreateSQL);
    mnuObject_->addSeparator();
    const char* const otherItems[kOtherCount] = {"カラム情報", "ファイル出力", "ファイルからインポート"};
    for (int i = 0; i < kOtherCount; ++i)
        mnuTableOther_[i] = addNamedAction(mnuObject_, QStringLiteral("mnuTableOther_%1").arg(i),
                                           QString::fromUtf8(otherItems[i]));
    connect(mnuTableOther_[0], &QAction::triggered, this, &frmMain::S_ShowColumnInfo);
    connect(mnuTableOther_[1], &QAction::triggered, this, &frmMain::S_OpenFileOutput);
    connect(mnuTableOther_[2], &QAction::triggered, this, &frmMain::S_OpenImport);
    mnuObject_->addSeparator();
    mnuTableClone_ = addNamedAction(mnuObject_, QStringLiteral("mnuTableClone"), QStringLiteral("類似テーブルの作成"));
    connect(mnuTableClone_, &QAction::triggered, this, &frmMain::S_CloneTable);

    QAction* options = menuBar()->addAction(QStringLiteral("オプション(&O)"));
    options->setObjectName(QStringLiteral("mnuOption"));
    connect(options, &QAction::triggered, this, &frmMain::S_ShowOptions);
    QAction* help = menuBar()->addAction(QStringLiteral("ヘルプ(&H)"));
    help->setObjectName(QStringLiteral("mnuHelp"));
    connect(help, &QAction::triggered, this, &frmMain::S_OpenHelp);
}

void frmMain::S_OpenSqlScreen() { frmExeSQL::S_Show(this); }

void frmMain::S_OpenDictionary() { frmDicMst::S_Show(this); }

void frmMain::S_OpenViewDesigner() { frmCreateVW::S_Show(this); }

void frmMain::S_OpenIndexDesigner() { frmCreateIDX::S_Show(this); }

// The definition of the selected table, or of the selected view with its text, for the screens
// that read it; false after the load's warning.
bool frmMain::loadSelectedDefinition() {
    AppState& s = appState();
    s.gIsTable = ObjectKind() == kTable;
    bool hasUnsupported = false;
    const QString failure = S_LoadTableDef(F_SelectedName(), {.viewDefinition = !s.gIsTable}, hasUnsupported);
    if (failure.isEmpty()) return true;
    MessageService::instance().warning(this, failure, appTitle());
    return false;
}

void frmMain::S_ShowColumnInfo() {
    if (!requireSelection() || !loadSelectedDefinition()) return;
    frmDesc::S_DispInfo(this);
}

void frmMain::S_Load() {
    chkSysTBL_->setAutoFillBackground(true);
    for (int k = 0; k < kKindCount; ++k) cboKind_->addItem(F_KindText(k));
    cboKind_->setCurrentIndex(kTable);
    onKindChanged();
    S_FillUsers(cboUser_);
    if (list_->ListItemsCount() == 0)
        MessageService::instance().warning(this, F_KindText(ObjectKind()) + QStringLiteral("が１つもありません！"),
                                           appTitle());
    else
        list_->LV_SetIndex(0);
    updateCount();
    setWindowTitle(QStringLiteral("メイン画面　　") + appState().gDBName);
    S_LoadSQLHistory();
    const int dpiX = logicalDpiX() > 0 ? logicalDpiX() : 96;
    const int dpiY = logicalDpiY() > 0 ? logicalDpiY() : 96;
    // The designed size, or more where the system font needs it: no button label may be cut.
    setMinimumSize(QSize(kDesignWidthTwips * dpiX / 1440, kDesignHeightTwips * dpiY / 1440).expandedTo(minimumSizeHint()));
    S_RestoreWindowPosition(this, mainScreenKeys());
}

int frmMain::ObjectKind() const { return cboKind_->currentIndex(); }

void frmMain::S_RefreshList(int kind) {
    if (kind == ObjectKind()) onKindChanged();
}

void frmMain::onKindChanged() {
    const int kind = ObjectKind();
    const QString k = F_KindText(kind);
    mnuSave_->setText(k + QStringLiteral("一覧ファイル出力(&S)"));
    cmdSave_->setToolTip(k + QStringLiteral("一覧をファイルに保存します"));
    if (kind == kIndex) {
        mnuTableExe_[0]->setText(QStringLiteral("インデックス情報を開く(&O)"));
        cmdTableExe_[0]->setToolTip(QStringLiteral("インデックス情報を開きます"));
    } else if (kind == kConstraint) {
        mnuTableExe_[0]->setText(QStringLiteral("制約情報を開く(&O)"));
        cmdTableExe_[0]->setToolTip(QStringLiteral("制約情報を開きます"));
    } else {
        mnuTableExe_[0]->setText(QStringLiteral("データ編集前画面を開く(&O)"));
        cmdTableExe_[0]->setToolTip(QStringLiteral("データ編集前画面を開きます"));
    }
    mnuTableExe_[2]->setText(k + QStringLiteral("を削除(&D)"));
    cmdTableExe_[2]->setToolTip(k + QStringLiteral("を削除します"));
    applyKindEnabling();
    fillList();
}

void frmMain::applyKindEnabling() {
    const int kind = ObjectKind();
    if (kind < 0) return;
    for (int i = 0; i < kOperationCount; ++i) {
        const bool on = kOperationKinds[i][kind] && kOperationReady[i][kind];
        cmdTableExe_[i]->setEnabled(on);
        mnuTableExe_[i]->setEnabled(on);
    }
    for (int i = 0; i < kOtherCount; ++i) {
        const bool on = kOtherKinds[i][kind] && kOtherScreensReady[i];
        cmdTableOther_[i]->setEnabled(on);
        mnuTableOther_[i]->setEnabled(on);
    }
    const bool cloneOn = kCloneKinds[kind] && kCloneScreenReady;
    cmdTableClone_->setEnabled(cloneOn);
    mnuTableClone_->setEnabled(cloneOn);
}

void frmMain::fillList() {
    const QString owner = cboUser_->currentText() == QStringLiteral("全ユーザ") ? QStringLiteral("*")
                                                                                 : cboUser_->currentText();
    showSystem_ = chkSysTBL_->isChecked();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    switch (ObjectKind()) {
        case kTable: S_ShowTables(*list_, owner, showSystem_); break;
        case kView: S_ShowViews(*list_, owner, showSystem_); break;
        case kIndex: S_ShowIndexes(*list_, owner, showSystem_); break;
        case kConstraint: S_ShowConstraints(*list_, owner, showSystem_); break;
        case kProcedure: S_ShowProcedures(*list_, owner); break;
        default: break;
    }
    QApplication::restoreOverrideCursor();
    updateCount();
}

void frmMain::updateCount() { lblObjectNum_->setText(F_CountText(list_->ListItemsCount())); }

QString frmMain::cell(int column) const {
    return list_->ListItemsText(list_->ListItemsSelectIndex(), column);
}

QString frmMain::F_SelectedName() const {
    const int index = list_->ListItemsSelectIndex();
    const int count = list_->ListItemsCount();
    if (count == 0 || index < 0 || index >= count) return QString();
    return list_->ListItemsText(index, ObjectKind() == kConstraint ? 1 : 0).trimmed();
}

bool frmMain::requireSelection() {
    const int index = list_->ListItemsSelectIndex();
    if (list_->ListItemsCount() > 0 && index >= 0 && index < list_->ListItemsCount()) return true;
    MessageService::instance().warning(this, F_KindText(ObjectKind()) + QStringLiteral("を選択して下さい！"),
                                       appTitle());
    return false;
}

bool frmMain::requireTableKind() {
    if (ObjectKind() == kTable) return true;
    MessageService::instance().warning(this, F_KindText(ObjectKind()) + QStringLiteral("では使用できません。"),
                                       appTitle());
    return false;
}

void frmMain::showText(const QString& text, const QString& title) {
    frmDisplay display(this);
    display.S_Display(text, title);
}

QString frmMain::F_IndexDetails(const QString& name, const QString& flags, const QString& type, const QString& table) {
    const QString crlf = QStringLiteral("\r\n");
    return QStringLiteral("インデックス名　　　") + name + crlf + QStringLiteral("ユニーク　　　　　　") + flags + crlf +
           QStringLiteral("インデックス種類　　") + type + crlf + QStringLiteral("テーブル　　　　　　") + table + crlf +
           QStringLiteral("カラム　　　　　　　") + F_IndexColumns(name, 0) + crlf;
}

QString frmMain::F_ConstraintDetails(const QString& code, const QString& name, const QString& table) {
    const QString crlf = QStringLiteral("\r\n");
    return QStringLiteral("制約名称　　") + name + crlf + QStringLiteral("制約種類　　") + constraintKindText(code) + crlf +
           QStringLiteral("テーブル　　") + table + crlf + QStringLiteral("カラム　　　") +
           F_ConstraintColumns(table, name);
}

QString frmMain::F_IndexCreateSQL(const QString& name, const QString& flags, const QString& table) {
    return F_CreateIndexSQL(name, flags.endsWith(QLatin1String("UQ")), table, StatementEnd::Semicolon);
}

void frmMain::S_OpenObject() {
    if (!requireSelection()) return;
    switch (ObjectKind()) {
        case kIndex:
            showText(F_IndexDetails(cell(0), cell(1), cell(2), cell(3)), QStringLiteral("インデックスの詳細"));
            break;
        case kConstraint:
            showText(F_ConstraintDetails(cell(0), cell(1), cell(2)), QStringLiteral("制約の詳細"));
            break;
        case kTable:
        case kView: openSearchScreen(F_SelectedName(), ObjectKind() == kTable); break;
        default: break;  // a procedure has nothing to open
    }
}

frmMasterA* frmMain::searchScreen() const { return searchScreen_.data(); }

// This screen stays hidden while the data search screen is open; that screen shows it again
// when it closes, also when it closes at once because the definition could not be loaded.
void frmMain::openSearchScreen(const QString& name, bool isTable) {
    setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    hide();
    delete searchScreen_.data();
    AppState& s = appState();
    s.gIsTable = isTable;
    s.gColumnCount = -1;
    // A window of its own, not a child: a child would share this screen's disabled state, and so
    // would the boxes the load shows.
    searchScreen_ = new frmMasterA(this);
    searchScreen_->S_LoadForm(name);
    QApplication::restoreOverrideCursor();
    setEnabled(true);
}

void frmMain::S_ShowCreateSQL() {
    if (!requireSelection()) return;
    switch (ObjectKind()) {
        case kTable:
        case kView: showText(F_CreationSQLText(F_SelectedName(), ObjectKind() == kTable), QString()); break;
        case kIndex: showText(F_IndexCreateSQL(cell(0), cell(1), cell(3)), QString()); break;
        case kProcedure:
            showText(F_ProcedureSQL(F_SelectedName()), F_KindText(kProcedure) + QStringLiteral("作成用SQL"));
            break;
        default: break;
    }
}

bool frmMain::askIrreversible(const QString& question) {
    return MessageService::instance().askYesNo(this, question + QStringLiteral("\r\n(実行すると元には戻せません)"),
                                               appTitle(), true);
}

void frmMain::S_DeleteAllRows() {
    if (!requireSelection() || !requireTableKind()) return;
    const QString name = F_SelectedName();
    if (!askIrreversible(QStringLiteral("[") + name + QStringLiteral("]の全データを本当に削除しても良いですか？"))) return;
    const QString sql = QStringLiteral("TRUNCATE TABLE ") + F_QuoteName(name);
    S_WriteTrace(sql, QStringLiteral("メイン画面"));
    QString errorText;
    int32_t affected = 0;
    if (!F_ExecSQL(sql, errorText, false, affected)) return;
    if (!appState().gOptNoMsg)
        MessageService::instance().information(this, name + QStringLiteral(" のデータを全件削除しました"), appTitle());
}

void frmMain::S_DropSelected() {
    if (!requireSelection()) return;
    const QString name = F_SelectedName();
    if (!askIrreversible(QStringLiteral("[") + name + QStringLiteral("]を本当に削除しても良いですか？"))) return;
    QString label;
    int result = -1;
    switch (ObjectKind()) {
        case kTable:
            label = QStringLiteral("テーブル[") + name + QLatin1Char(']');
            result = F_DropObject(name, QStringLiteral("TABLE"));
            break;
        case kView:
            label = QStringLiteral("ビュー[") + name + QLatin1Char(']');
            result = F_DropObject(name, QStringLiteral("VIEW"));
            break;
        case kIndex:
            label = QStringLiteral("インデックス[") + cell(0) + QLatin1Char(']');
            result = F_DropIndex(cell(0), cell(3));
            break;
        case kConstraint:
            label = QStringLiteral("制約[") + cell(1) + QLatin1Char(']');
            result = F_DropConstraint(cell(1), cell(2));
            break;
        case kProcedure:
            label = QStringLiteral("プロシージャ[") + name + QLatin1Char(']');
            result = F_DropObject(name, QStringLiteral("PROCE"));
            break;
        default: return;
    }
    if (result != 0) return;
    const int row = list_->ListItemsSelectIndex();
    list_->ListItemsRemove(row);
    if (row < list_->ListItemsCount()) list_->LV_SetIndex(row);
    list_->LV_SetFocus();
    MessageService::instance().information(this, label + QStringLiteral("を削除しました"), appTitle());
}

void frmMain::S_CopyObjectName() {
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(F_SelectedName());
}

void frmMain::S_FindObject() {
    auto answer = MessageService::instance().input(this, QStringLiteral("検索するオブジェクトの名前を入力して下さい。"),
                                                   QStringLiteral("オブジェクト検索"), QString());
    if (!answer || answer->isEmpty()) return;
    const QString wanted = answer->toUpper();
    const int count = list_->ListItemsCount();
    const int selected = list_->ListItemsSelectIndex();
    const int nameColumn = ObjectKind() == kConstraint ? 1 : 0;
    auto matches = [&](int row) { return list_->ListItemsText(row, nameColumn).trimmed().toUpper().contains(wanted); };
    int found = -1;
    for (int row = selected + 1; row < count && found < 0; ++row)
        if (matches(row)) found = row;
    for (int row = 0; row <= selected && row < count && found < 0; ++row)
        if (matches(row)) found = row;
    if (found < 0) {
        MessageService::instance().information(this, *answer + QStringLiteral("は見つかりませんでした。"), appTitle());
        return;
    }
    list_->LV_SetIndex(found);
    list_->LV_Scroll();
    list_->LV_SetFocus();
}

void frmMain::S_SaveList() {
    const int count = list_->ListItemsCount();
    if (count == 0) {
        MessageService::instance().warning(this, QStringLiteral("オブジェクトがありません。"), appTitle());
        return;
    }
    const QString path = F_GetFileDialog(false, this, QStringLiteral("テキストファイル (*.txt)|*.txt|すべてのファイル|*.*|"),
                                         QDir::currentPath(), QStringLiteral("テキストに名前を付けて保存"),
                                         QStringLiteral("txt"), false);
    if (path.isEmpty()) return;
    const int nameColumn = ObjectKind() == kConstraint ? 1 : 0;
    QString text;
    for (int row = 0; row < count; ++row) text += list_->ListItemsText(row, nameColumn).trimmed() + QStringLiteral("\r\n");
    const std::string error = qrnl::clsText().F_WriteText(path.toStdString(), text.toStdString(), 0, -1);
    if (!error.empty()) {
        MessageService::instance().warning(this, QString::fromStdString(error), appTitle());
        return;
    }
    MessageService::instance().information(this, QStringLiteral("出力しました。"), appTitle());
}

void frmMain::S_OpenHelp() {
    const QString path = appState().gAppPath + QStringLiteral("Help_A.txt");
    if (!QFile::exists(path)) {
        MessageService::instance().warning(this, QStringLiteral("ファイルが見つかりません。"), appTitle());
        return;
    }
    S_OpenTextFile(this, path, appTitle());
}

void frmMain::S_ShowOptions() {
    frmOption options(this);
    options.exec();
}

void frmMain::popupOperations() { mnuObject_->popup(QCursor::pos()); }

void frmMain::closeEvent(QCloseEvent* event) {
    if (!closing_) {
        closing_ = true;
        S_SaveWindowPosition(this, mainScreenKeys());
        appState().gConn.reset();
    }
    event->accept();
}

QWidget* CreateMainScreen(QWidget*) {
    auto* screen = new frmMain();
    screen->S_Load();
    return screen;
}

void RegisterMainScreen() { ScreenNavigator::setMainScreenFactory(CreateMainScreen); }

}  // namespace quarnel
