#include "designers/frm_create_idx.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QShortcut>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "catalog/object_lists.h"
#include "core/app_state.h"
#include "core/sql_exec.h"
#include "core/sql_log.h"
#include "designers/index_design.h"
#include "designers/main_list_refresh.h"
#include "sqlbench/frm_sql_display.h"
#include "ui/cls_list_box_ex.h"
#include "ui/focus_highlight.h"
#include "ui/message_service.h"
#include "ui/named_action.h"
#include "ui/named_button.h"
#include "util/cp932.h"

namespace quarnel {

namespace {

constexpr int kIndexKind = 2;
constexpr int kMaxNameBytes = 128;
const QString kAllUsersOwner = QStringLiteral("*");

QLabel* makeLabel(QWidget* parent, int index, const QString& text, QWidget* buddy) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QStringLiteral("lblSub_%1").arg(index));
    label->setBuddy(buddy);
    return label;
}

}  // namespace

frmCreateIDX::frmCreateIDX(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("frmCreateIDX"));
    setWindowTitle(QStringLiteral("インデックス作成"));
    buildControls();
    buildMenus();
}

void frmCreateIDX::buildControls() {
    auto* central = new QWidget(this);
    setCentralWidget(central);
    auto* grid = new QGridLayout(central);

    txtIdxName_ = new QLineEdit(central);
    txtIdxName_->setObjectName(QStringLiteral("txtIdxName"));
    txtIdxName_->setToolTip(QStringLiteral("インデックス名を入力して下さい"));
    cboUser_ = new QComboBox(central);
    cboUser_->setObjectName(QStringLiteral("cboUser"));
    cboUser_->setToolTip(QStringLiteral("ユーザを選択して下さい"));
    cboTable_ = new QComboBox(central);
    cboTable_->setObjectName(QStringLiteral("cboTable"));
    cboTable_->setToolTip(QStringLiteral("使用するテーブルを選択して下さい"));
    lstField_ = new QListWidget(central);
    lstField_->setObjectName(QStringLiteral("lstField"));
    lstField_->setToolTip(QStringLiteral("使用するカラムを選択して下さい"));
    lstField_->setProperty("checkBoxStyle", true);
    lstField_->setMinimumHeight(180);

    grid->addWidget(makeLabel(central, 0, QStringLiteral("インデックス名"), txtIdxName_), 0, 0);
    grid->addWidget(txtIdxName_, 0, 1, 1, 2);
    grid->addWidget(makeLabel(central, 3, QStringLiteral("ユーザ名"), cboUser_), 1, 0);
    grid->addWidget(cboUser_, 1, 1, 1, 2);
    grid->addWidget(makeLabel(central, 1, QStringLiteral("テーブル名"), cboTable_), 2, 0);
    grid->addWidget(cboTable_, 2, 1, 1, 2);
    grid->addWidget(makeLabel(central, 2, QStringLiteral("使用カラム"), lstField_), 3, 0, Qt::AlignTop);
    grid->addWidget(lstField_, 3, 1, 1, 2);

    auto* cmdAscDesc = makeNamedButton(central, QStringLiteral("cmdAscDesc"), QStringLiteral("昇順・降順切替"),
                                       QStringLiteral("選択カラムの昇順・降順を切り替えます"));
    chkUQ_ = new QCheckBox(QStringLiteral("UNIQUE"), central);
    chkUQ_->setObjectName(QStringLiteral("chkUQ"));
    chkUQ_->setToolTip(QStringLiteral("UNIQUE にする場合にはチェックを付けて下さい"));
    // The box takes the window's colour, not a field's.
    chkUQ_->setAutoFillBackground(true);
    grid->addWidget(cmdAscDesc, 4, 1);
    grid->addWidget(chkUQ_, 4, 2);

    auto* buttons = new QHBoxLayout();
    auto* create = makeNamedButton(central, QStringLiteral("cmdCreate_0"), QStringLiteral("作成開始"),
                                   QStringLiteral("設定内容でインデックス作成を開始します"));
    auto* show = makeNamedButton(central, QStringLiteral("cmdCreate_1"), QStringLiteral("SQL表示"),
                                 QStringLiteral("設定内容のSQL文を表示します"));
    auto* exit = makeNamedButton(central, QStringLiteral("cmdExit"), QStringLiteral("終了"),
                                 QStringLiteral("インデックス作成を終了します"));
    buttons->addStretch();
    for (QPushButton* b : {create, show, exit}) buttons->addWidget(b);
    grid->addLayout(buttons, 5, 0, 1, 3);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(2, 1);

    for (QWidget* w : {static_cast<QWidget*>(txtIdxName_), static_cast<QWidget*>(cboUser_),
                       static_cast<QWidget*>(cboTable_), static_cast<QWidget*>(lstField_)})
        S_HighlightWhileFocused(w);

    connect(cboTable_, &QComboBox::currentIndexChanged, this, [this] { S_ListColumns(); });
    connect(cmdAscDesc, &QPushButton::clicked, this, &frmCreateIDX::S_ToggleDirection);
    connect(create, &QPushButton::clicked, this, &frmCreateIDX::S_Create);
    connect(show, &QPushButton::clicked, this, &frmCreateIDX::S_ShowSQL);
    connect(exit, &QPushButton::clicked, this, &QWidget::close);
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &QWidget::close);
}

void frmCreateIDX::buildMenus() {
    QMenu* file = menuBar()->addMenu(QStringLiteral("ファイル(&F)"));
    file->setObjectName(QStringLiteral("mnuFile"));
    QAction* create = addNamedAction(file, QStringLiteral("mnuFileExe_0"), QStringLiteral("作成開始"));
    create->setShortcut(QKeySequence(Qt::Key_F8));
    connect(create, &QAction::triggered, this, &frmCreateIDX::S_Create);
    QAction* show = addNamedAction(file, QStringLiteral("mnuFileExe_1"), QStringLiteral("SQL表示(&D)"));
    connect(show, &QAction::triggered, this, &frmCreateIDX::S_ShowSQL);
    QAction* exit = addNamedAction(file, QStringLiteral("mnuFileExe_2"), QStringLiteral("終了(&X)"));
    connect(exit, &QAction::triggered, this, &QWidget::close);

    QMenu* edit = menuBar()->addMenu(QStringLiteral("編集(&E)"));
    edit->setObjectName(QStringLiteral("mnuEdit"));
    QAction* change = addNamedAction(edit, QStringLiteral("mnuEditChange"), QStringLiteral("昇順・降順切替"));
    connect(change, &QAction::triggered, this, &frmCreateIDX::S_ToggleDirection);
    mnuEditUnique_ = addNamedAction(edit, QStringLiteral("mnuEditUnique"), QStringLiteral("UNIQUE(&U)"));
    mnuEditUnique_->setCheckable(true);
    // Each mirrors the other: a click on the box sets the mark, choosing the item sets the box.
    connect(chkUQ_, &QCheckBox::clicked, mnuEditUnique_, &QAction::setChecked);
    connect(mnuEditUnique_, &QAction::triggered, chkUQ_, &QCheckBox::setChecked);
}

frmCreateIDX* frmCreateIDX::S_Show(QWidget* caller) {
    auto* designer = new frmCreateIDX();
    designer->S_Load();
    designer->standIn_.take(designer, caller);
    designer->show();
    return designer;
}

void frmCreateIDX::S_Load() {
    S_FillUsers(cboUser_);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    {
        // The columns are read once, for the entry finally chosen, not for each name added.
        const QSignalBlocker quiet(cboTable_);
        S_ListTables(cboTable_, true, kAllUsersOwner, true);
        S_ListViews(cboTable_, false, kAllUsersOwner, true);
        cboTable_->setCurrentIndex(cboTable_->count() > 0 ? 0 : -1);
    }
    QApplication::restoreOverrideCursor();
    S_ListColumns();
}

void frmCreateIDX::S_ListColumns() {
    lstField_->clear();
    if (cboTable_->currentIndex() < 0) return;
    S_AddColumnNames(cboTable_->currentText(), lstField_);
    for (int i = 0; i < lstField_->count(); ++i) {
        QListWidgetItem* item = lstField_->item(i);
        item->setText(F_AscendingItem(item->text()));
        item->setCheckState(Qt::Unchecked);
    }
}

void frmCreateIDX::S_ToggleDirection() {
    QListWidgetItem* item = lstField_->currentItem();
    if (lstField_->count() == 0 || !item) return;
    item->setText(F_ToggledDirection(item->text()));
}

void frmCreateIDX::refuse(const QString& text, QWidget* focus) {
    MessageService::instance().warning(this, text, appState().gAppTitle);
    if (focus) focus->setFocus();
}

QString frmCreateIDX::F_ComposeSQL() {
    const QString name = txtIdxName_->text().trimmed();
    txtIdxName_->setText(name);
    if (name.isEmpty()) {
        refuse(QStringLiteral("インデックス名を入力して下さい！"), txtIdxName_);
        return QString();
    }
    if (qrnl::cp932::byteLength(name.toStdString()) > kMaxNameBytes) {
        refuse(QStringLiteral("インデックス名が長すぎます！(最大128バイト)"), txtIdxName_);
        return QString();
    }
    if (gClsListBoxEX().F_LB_GetSelectedNum(lstField_, false) <= 0) {
        refuse(QStringLiteral("カラムを選択して下さい！"));
        return QString();
    }
    QStringList ticked;
    for (int i = 0; i < lstField_->count(); ++i)
        if (lstField_->item(i)->checkState() == Qt::Checked) ticked << lstField_->item(i)->text();
    return F_DesignedIndexSQL(name, chkUQ_->isChecked(), cboTable_->currentText(), ticked);
}

void frmCreateIDX::S_ShowSQL() {
    const QString sql = F_ComposeSQL();
    if (sql.isEmpty()) return;
    frmDisplay display(this);
    display.S_Display(sql, QString());
}

void frmCreateIDX::S_Create() {
    const QString sql = F_ComposeSQL();
    if (sql.isEmpty()) return;
    S_WriteTrace(sql, QStringLiteral("インデックス作成画面"));
    QString errorText;
    int32_t affected = 0;
    if (!F_ExecSQL(sql, errorText, false, affected)) return;
    S_RefreshMainList(kIndexKind);
    MessageService::instance().information(this, QStringLiteral("インデックスを作成しました。"), appState().gAppTitle);
}

void frmCreateIDX::closeEvent(QCloseEvent* event) {
    standIn_.giveBack();
    event->accept();
}

}  // namespace quarnel
