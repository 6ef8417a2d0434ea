#include "data/frm_master_a.h"

#include <array>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCursor>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

#include "catalog/object_lists.h"
#include "catalog/table_def.h"
#include "catalog/table_def_types.h"
#include "connect/frm_option.h"
#include "core/app_state.h"
#include "core/identifiers.h"
#include "core/window_position.h"
#include "data/frm_master_b.h"
#include "data/search_sql.h"
#include "data/where_file.h"
#include "designers/frm_desc.h"
#include "ui/cls_list_view_ex.h"
#include "ui/message_service.h"
#include "ui/named_action.h"
#include "ui/named_button.h"
#include "ui/text_paste.h"

namespace quarnel {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// Every screen behind the other commands is part of the app: column information, file output,
// import and the row copy.
constexpr std::array<bool, frmMasterA::kOtherCount> kOtherScreensReady = {true, true, true, true};

constexpr int kDesignWidthTwips = 11025;
constexpr int kDesignHeightTwips = 6990;

const char* const kSyntaxItems[] = {"AND ", "OR ", "NOT ", "IN ", "LIKE '' ", "BETWEEN [COLUMN1] AND [COLUMN2]",
                                     "IS NULL ", "IS NOT NULL ", "UNION", "ORDER BY "};

const char* const kModeTexts[frmMasterA::kModeCount] = {"新規登録(&N)", "新規(再利用)(&R)", "修正登録(&U)", "削除(&D)",
                                                         "参照表示(&L)"};
const char* const kModeTips[frmMasterA::kModeCount] = {
    "新規登録モードでデータ編集画面を開きます（Alt+N)", "新規登録(再利用)モードでデータ編集画面を開きます（Alt+R)",
    "修正登録モードでデータ編集画面を開きます（Alt+U)", "削除モードでデータ編集画面を開きます（Alt+D)",
    "参照表示モードでデータ編集画面を開きます（Alt+L)"};
const char* const kOtherTexts[frmMasterA::kOtherCount] = {"カラム情報(&F)", "ファイル出力(&O)",
                                                           "ファイルからインポート(&I)", "選択行のコピー"};
const char* const kOtherTips[frmMasterA::kOtherCount] = {"カラム情報一覧を表示(Alt+F)", "ファイル出力画面を表示(Alt+O)",
                                                          "ファイルからインポート(Alt+I)",
                                                          "選択行の内容をクリップボードへコピーします"};

QLabel* makeBorderedLabel(QWidget* parent, const QString& name, const QString& text) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    l->setMargin(2);
    return l;
}

QString appTitle() { return appState().gAppTitle; }

}  // namespace

frmMasterA::frmMasterA(QWidget* returnTo, QWidget* parent) : QMainWindow(parent), returnTo_(returnTo) {
    setObjectName(QStringLiteral("frmMasterA"));
    setWindowFlag(Qt::Window, true);
    setAttribute(Qt::WA_DeleteOnClose, true);
    buildControls();
    buildMenus();
}

// The list view goes before the widgets it lives in; the editor lives only as long as this screen.
frmMasterA::~frmMasterA() {
    delete list_;
    delete editor_.data();
}

void frmMasterA::buildControls() {
    auto* central = new QWidget(this);
    setCentralWidget(central);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(4);

    auto* selectRow = new QHBoxLayout();
    lblSelect_ = makeBorderedLabel(central, QStringLiteral("lblSelect"), QString());
    lblSelect_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    selectRow->addWidget(lblSelect_, 1);
    const QString pasteTips[2] = {QStringLiteral("カラム名を貼り付けます"), QStringLiteral("SQL構文を貼り付けます")};
    for (int i = 0; i < 2; ++i) {
        cboPaste_[i] = new QComboBox(central);
        cboPaste_[i]->setObjectName(QStringLiteral("cboPaste_%1").arg(i));
        cboPaste_[i]->setToolTip(pasteTips[i]);
        cboPaste_[i]->setMinimumWidth(190);
        connect(cboPaste_[i], &QComboBox::activated, this, [this, i](int index) { paste(i, index); });
        selectRow->addWidget(cboPaste_[i]);
    }
    layout->addLayout(selectRow);

    auto* whereRow = new QHBoxLayout();
    lblWhere_ = makeBorderedLabel(central, QStringLiteral("lblWhere"), QStringLiteral("WHERE"));
    lblWhere_->setAlignment(Qt::AlignCenter);
    lblWhere_->setFixedWidth(64);
    whereRow->addWidget(lblWhere_);
    txtSQL_ = new QPlainTextEdit(central);
    txtSQL_->setObjectName(QStringLiteral("txtSQL"));
    txtSQL_->setToolTip(QStringLiteral("WHERE句を入力して下さい"));
    txtSQL_->setLineWrapMode(QPlainTextEdit::NoWrap);
    txtSQL_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtSQL_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtSQL_->setTabChangesFocus(true);
    txtSQL_->setFixedHeight(84);
    connect(txtSQL_, &QPlainTextEdit::textChanged, this, &frmMasterA::conditionChanged);
    whereRow->addWidget(txtSQL_, 1);
    auto* searchColumn = new QVBoxLayout();
    cmdSearchA_[0] = makeNamedButton(central, QStringLiteral("cmdSearchA_0"), QStringLiteral("データ検索(&S)"),
                                QStringLiteral("データを検索します(Alt+S または F5)"));
    cmdSearchA_[1] = makeNamedButton(central, QStringLiteral("cmdSearchA_1"), QStringLiteral("一覧クリア(&C)"),
                                QStringLiteral("一覧をクリアします(Alt+C)"));
    cmdStop_ = makeNamedButton(central, QStringLiteral("cmdStop"), QStringLiteral("中止"),
                          QStringLiteral("検索を中止します(Esc)"));
    cmdStop_->setVisible(false);
    searchColumn->addWidget(cmdSearchA_[0]);
    searchColumn->addWidget(cmdSearchA_[1]);
    searchColumn->addWidget(cmdStop_);
    searchColumn->addStretch();
    whereRow->addLayout(searchColumn);
    layout->addLayout(whereRow);

    auto* optionRow = new QHBoxLayout();
    chkOrderBy_ = new QCheckBox(QStringLiteral("プライマリーキー順の ORDER BY を自動で追加する"), central);
    chkOrderBy_->setObjectName(QStringLiteral("chkOrderBy"));
    chkOrderBy_->setToolTip(QStringLiteral("データ検索時にプライマリーキー順の ORDER BY を自動で追加する場合はチェック"));
    chkOrderBy_->setChecked(true);
    optionRow->addWidget(chkOrderBy_);
    optionRow->addStretch();
    cmdSearchB_[1] = makeNamedButton(central, QStringLiteral("cmdSearchB_1"), QStringLiteral("ファイル読込"),
                                QStringLiteral("以前に保存した条件をファイルから読み込みます(Ctrl+O)"));
    cmdSearchB_[0] = makeNamedButton(central, QStringLiteral("cmdSearchB_0"), QStringLiteral("ファイル保存"),
                                QStringLiteral("条件をファイルへ保存します(Ctrl+S)"));
    cmdSearchB_[2] = makeNamedButton(central, QStringLiteral("cmdSearchB_2"), QStringLiteral("条件をクリア(&J)"),
                                QStringLiteral("条件をクリアします(Alt+J)"));
    optionRow->addWidget(cmdSearchB_[1]);
    optionRow->addWidget(cmdSearchB_[0]);
    optionRow->addWidget(cmdSearchB_[2]);
    layout->addLayout(optionRow);

    auto* modeRow = new QHBoxLayout();
    for (int i = 0; i < kModeCount; ++i) {
        cmdMode_[i] = makeNamedButton(central, QStringLiteral("cmdMode_%1").arg(i), QString::fromUtf8(kModeTexts[i]),
                                 QString::fromUtf8(kModeTips[i]));
        connect(cmdMode_[i], &QPushButton::clicked, this, [this, i] { S_OpenEditor(i); });
        modeRow->addWidget(cmdMode_[i]);
    }
    modeRow->addStretch();
    cmdEnd_ = makeNamedButton(central, QStringLiteral("cmdEnd"), QStringLiteral("終了(&X)"), QStringLiteral("終了(Alt+X)"));
    modeRow->addWidget(cmdEnd_);
    layout->addLayout(modeRow);

    picLV_ = new QWidget(central);
    picLV_->setObjectName(QStringLiteral("picLV"));
    picLV_->setMinimumHeight(120);
    layout->addWidget(picLV_, 1);

    auto* bottomRow = new QHBoxLayout();
    lblDisp_ = makeBorderedLabel(central, QStringLiteral("lblDisp"), QStringLiteral("0 / 0"));
    lblDisp_->setAlignment(Qt::AlignCenter);
    lblDisp_->setMinimumWidth(130);
    bottomRow->addWidget(lblDisp_);
    bottomRow->addStretch();
    for (int i = 0; i < kOtherCount; ++i) {
        cmdOtherA_[i] = makeNamedButton(central, QStringLiteral("cmdOtherA_%1").arg(i), QString::fromUtf8(kOtherTexts[i]),
                                   QString::fromUtf8(kOtherTips[i]));
        cmdOtherA_[i]->setEnabled(kOtherScreensReady[i]);
        bottomRow->addWidget(cmdOtherA_[i]);
    }
    layout->addLayout(bottomRow);

    connect(cmdSearchA_[0], &QPushButton::clicked, this, &frmMasterA::S_Search);
    connect(cmdSearchA_[1], &QPushButton::clicked, this, &frmMasterA::S_ClearList);
    connect(cmdStop_, &QPushButton::clicked, this, &frmMasterA::S_AbandonSearch);
    connect(cmdSearchB_[0], &QPushButton::clicked, this, &frmMasterA::S_SaveWhere);
    connect(cmdSearchB_[1], &QPushButton::clicked, this, &frmMasterA::S_LoadWhere);
    connect(cmdSearchB_[2], &QPushButton::clicked, this, &frmMasterA::S_ClearWhere);
    connect(cmdOtherA_[0], &QPushButton::clicked, this, [this] { S_ShowColumnInfo(this); });
    connect(cmdOtherA_[1], &QPushButton::clicked, this, &frmMasterA::S_OpenFileOutput);
    connect(cmdOtherA_[2], &QPushButton::clicked, this, &frmMasterA::S_OpenImport);
    connect(cmdOtherA_[3], &QPushButton::clicked, this, &frmMasterA::S_CopyRow);
    connect(cmdEnd_, &QPushButton::clicked, this, &QWidget::close);
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &frmMasterA::S_AbandonSearch);

    list_ = new clsListViewEX(this);
    list_->setTargetPictureBox(picLV_);
    list_->Create();
    connect(list_, &clsListViewEX::Click, this, &frmMasterA::showPosition);
    connect(list_, &clsListViewEX::ColumnClick, this, &frmMasterA::sortByColumn);
    connect(list_, &clsListViewEX::DBClick, this, [this] { S_OpenEditor(4); });
    connect(list_, &clsListViewEX::ReturnKey, this, [this] { S_OpenEditor(4); });
    connect(list_, &clsListViewEX::RightClick, this, [this] { mnuMode_->popup(QCursor::pos()); });
}

void frmMasterA::buildMenus() {
    QMenu* file = menuBar()->addMenu(QStringLiteral("ファイル(&F)"));
    file->setObjectName(QStringLiteral("mnuFile"));
    connect(addNamedAction(file, QStringLiteral("mnuEnd"), QStringLiteral("終了(&X)")), &QAction::triggered, this,
            &QWidget::close);

    QMenu* search = menuBar()->addMenu(QStringLiteral("データ検索(&S)"));
    search->setObjectName(QStringLiteral("mnuSearch"));
    QAction* run = addNamedAction(search, QStringLiteral("mnuSearchA_0"), QStringLiteral("データ検索(&S)"));
    run->setShortcut(QKeySequence(Qt::Key_F5));
    connect(run, &QAction::triggered, this, &frmMasterA::S_Search);
    connect(addNamedAction(search, QStringLiteral("mnuSearchA_1"),
                           QStringLiteral("一覧クリア(&C)")), &QAction::triggered, this,
            &frmMasterA::S_ClearList);
    search->addSeparator();
    QAction* load = addNamedAction(search, QStringLiteral("mnuSearchB_1"), QStringLiteral("ファイル読込"));
    load->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    connect(load, &QAction::triggered, this, &frmMasterA::S_LoadWhere);
    QAction* save = addNamedAction(search, QStringLiteral("mnuSearchB_0"), QStringLiteral("ファイル保存"));
    save->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    connect(save, &QAction::triggered, this, &frmMasterA::S_SaveWhere);
    connect(addNamedAction(search, QStringLiteral("mnuSearchB_2"), QStringLiteral("条件クリア")), &QAction::triggered, this,
            &frmMasterA::S_ClearWhere);

    mnuMode_ = menuBar()->addMenu(QStringLiteral("モード(&M)"));
    mnuMode_->setObjectName(QStringLiteral("mnuMode"));
    for (int i = 0; i < kModeCount; ++i) {
        mnuModeItems_[i] = addNamedAction(mnuMode_, QStringLiteral("mnuMode_%1").arg(i),
                                          QString::fromUtf8(kModeTexts[i]));
        connect(mnuModeItems_[i], &QAction::triggered, this, [this, i] { S_OpenEditor(i); });
    }

    QMenu* other = menuBar()->addMenu(QStringLiteral("その他操作"));
    other->setObjectName(QStringLiteral("mnuOther"));
    for (int i = 0; i < kOtherCount; ++i) {
        mnuOtherItems_[i] = addNamedAction(other, QStringLiteral("mnuOtherA_%1").arg(i),
                                           QString::fromUtf8(kOtherTexts[i]));
        mnuOtherItems_[i]->setEnabled(kOtherScreensReady[i]);
    }
    connect(mnuOtherItems_[0], &QAction::triggered, this, [this] { S_ShowColumnInfo(this); });
    connect(mnuOtherItems_[1], &QAction::triggered, this, &frmMasterA::S_OpenFileOutput);
    connect(mnuOtherItems_[2], &QAction::triggered, this, &frmMasterA::S_OpenImport);
    connect(mnuOtherItems_[3], &QAction::triggered, this, &frmMasterA::S_CopyRow);

    QAction* options = menuBar()->addAction(QStringLiteral("オプション画面表示(&O)"));
    options->setObjectName(QStringLiteral("mnuOption"));
    connect(options, &QAction::triggered, this, &frmMasterA::S_ShowOptions);
}

void frmMasterA::S_LoadForm(const QString& strTable) {
    tableName_ = strTable;
    locateWhereFile();
    searchSQL_.clear();
    countSQL_.clear();
    loadFailed_ = false;
    activated_ = false;
    hasUnsupported_ = false;

    setWindowTitle(strTable + (appState().gIsTable ? QStringLiteral(" テーブル ： データ編集前画面（検索 ・ 一覧）")
                                                   : QStringLiteral(" ビュー ： データ編集前画面（検索 ・ 一覧）")));
    lblSelect_->setText(QStringLiteral("SELECT * FROM ") + F_QuoteName(strTable));
    txtSQL_->clear();
    conditionChanged();
    cboPaste_[1]->clear();
    cboPaste_[1]->addItem(QStringLiteral("SQL構文を貼り付けます"));
    for (const char* item : kSyntaxItems) cboPaste_[1]->addItem(QString::fromUtf8(item));
    cboPaste_[1]->setCurrentIndex(0);
    modeOn_.fill(false);
    modeOn_[0] = true;
    S_LockModeButton();
    cboPaste_[0]->clear();
    cboPaste_[0]->addItem(QStringLiteral("カラム名を貼り付けます"));
    S_AddColumnNames(strTable, cboPaste_[0]);
    cboPaste_[0]->setCurrentIndex(0);

    if (!loadDefinition()) {
        loadFailed_ = true;
        close();
        return;
    }
    if (appState().gOrderByPK.isEmpty()) {
        chkOrderBy_->setChecked(false);
        chkOrderBy_->setEnabled(false);
    }
    setUpList();
    placeWindow();
    if (!hasUnsupported_) loadEditor()->S_Load();
    show();
}

frmMasterB* frmMasterA::recordEditor() const { return editor_; }

frmMasterB* frmMasterA::loadEditor() {
    if (!editor_) {
        editor_ = new frmMasterB(this);
        attachEditorFileOutput(editor_);
        connect(editor_, &frmMasterB::columnInfoRequested, this, [this] { S_ShowColumnInfo(editor_); });
        editor_->S_SetColumnInfoAvailable(true);
    }
    return editor_;
}

// The search loads the definition without the column defaults; the view adds columns to the
// dictionary with them, so they are read now.
void frmMasterA::S_ShowColumnInfo(QWidget* over) {
    S_LoadDefaults(tableName_);
    frmDesc::S_DispInfo(over);
}

// The definition without the column defaults, which this screen does not need; a view's text as
// well. Imports are for tables only.
bool frmMasterA::loadDefinition() {
    const AppState& s = appState();
    const QString failure =
        S_LoadTableDef(tableName_, {.defaults = false, .viewDefinition = !s.gIsTable}, hasUnsupported_);
    if (!failure.isEmpty()) {
        MessageService::instance().warning(this, failure, appTitle());
        return false;
    }
    const bool importable = s.gIsTable && kOtherScreensReady[2];
    cmdOtherA_[2]->setEnabled(importable);
    mnuOtherItems_[2]->setEnabled(importable);
    return true;
}

void frmMasterA::locateWhereFile() {
    const AppState& s = appState();
    if (!s.gClsFolder.F_ExistFolder(s.gPathD.toStdString()))
        MessageService::instance().warning(this,
                                           QStringLiteral("WHERE ファイル出力先フォルダ[") + s.gPathD +
                                               QStringLiteral("]が見つかりません。") + kCrLf +
                                               QStringLiteral("オプション画面で設定を見直して下さい！"),
                                           appTitle());
    // Without the condition folder the database's folder cannot be made either; saving then
    // reports the writer's error.
    const QString folder = F_WhereFolder();
    if (!folder.isEmpty() && !s.gClsFolder.F_ExistFolder(folder.toStdString())) QDir().mkdir(folder);
    whereFilePath_ = F_WhereFilePath(tableName_);
}

void frmMasterA::setUpList() {
    const AppState& s = appState();
    list_->setViewStyle(1);
    list_->setFullRowSelect(true);
    list_->setGlidLine(true);
    list_->setNoSortHeader(false);
    list_->setShowSelAlways(true);
    list_->setSingleSel(true);
    for (int i = 0; i <= s.gColumnCount; ++i) {
        const ColumnInfo& c = s.gColumns[static_cast<size_t>(i)];
        list_->ColumnHeaderAdd(-1, QString(), 100, c.Name, c.Kind == kKindNumber ? 1 : 0);
    }
}

void frmMasterA::placeWindow() {
    const int dpiX = logicalDpiX() > 0 ? logicalDpiX() : 96;
    const int dpiY = logicalDpiY() > 0 ? logicalDpiY() : 96;
    const QSize design(kDesignWidthTwips * dpiX / 1440, kDesignHeightTwips * dpiY / 1440);
    setMinimumSize(design.expandedTo(minimumSizeHint()));
    resize(minimumSize());
    S_RestoreWindowPosition(this, searchScreenKeys());
}

void frmMasterA::S_LockModeButton() {
    const bool rows = list_->ListItemsCount() > 0;
    modeOn_[0] = true;
    for (int i = 1; i < kModeCount; ++i) modeOn_[i] = rows;
    for (int i = 0; i < kModeCount; ++i) {
        cmdMode_[i]->setEnabled(modeOn_[i]);
        mnuModeItems_[i]->setEnabled(modeOn_[i]);
    }
}

bool frmMasterA::F_ModeAvailable(int mode) const { return mode >= 0 && mode < kModeCount && modeOn_[mode]; }

void frmMasterA::conditionChanged() {
    const bool on = F_HasCondition(txtSQL_->toPlainText());
    lblWhere_->setEnabled(on);
    QPalette pal = lblWhere_->palette();
    const QColor colour = on ? QColor(255, 0, 0) : QColor(0, 0, 0);
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        pal.setColor(group, QPalette::WindowText, colour);
    lblWhere_->setPalette(pal);
}

// The chosen text goes in front of the selection; selected text stays and follows it.
void frmMasterA::paste(int combo, int index) {
    if (index <= 0) return;
    S_InsertBeforeSelection(txtSQL_, cboPaste_[combo]->itemText(index));
    if (activated_) txtSQL_->setFocus();
}

QString frmMasterA::conditionText() const {
    return txtSQL_->toPlainText().replace(QLatin1Char('\n'), kCrLf);
}

void frmMasterA::setDisplay(const QString& text) { lblDisp_->setText(text); }

void frmMasterA::S_ShowOptions() {
    if (searching_) return;
    frmOption options(this);
    options.exec();
    locateWhereFile();
}

void frmMasterA::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::ActivationChange || !isActiveWindow()) return;
    if (loadFailed_)
        close();
    else
        activated_ = true;
}

void frmMasterA::closeEvent(QCloseEvent* event) {
    // A fill in progress ends first; the screen closes once it has.
    if (searching_) {
        closeAfterSearch_ = true;
        abandon_ = true;
        event->ignore();
        return;
    }
    if (!closed_) {
        closed_ = true;
        if (!loadFailed_) S_SaveWindowPosition(this, searchScreenKeys());
        if (editor_) {
            editor_->S_Unload();
            delete editor_.data();
        }
        if (returnTo_) returnTo_->show();
    }
    event->accept();
}

}  // namespace quarnel
