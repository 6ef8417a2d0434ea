#include "designers/frm_create_tbl.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCursor>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QShortcut>
#include <QVBoxLayout>

#include "core/app_state.h"
#include "core/sql_exec.h"
#include "core/sql_log.h"
#include "designers/design_name_rule.h"
#include "designers/dictionary_list.h"
#include "designers/main_list_refresh.h"
#include "designers/paste_label.h"
#include "designers/table_design_sql.h"
#include "designers/two_page_file_menu.h"
#include "sqlbench/frm_sql_display.h"
#include "ui/cls_list_box_ex.h"
#include "ui/cls_list_view_ex.h"
#include "ui/message_service.h"
#include "ui/named_action.h"
#include "ui/named_button.h"

namespace quarnel {

namespace {

const char* const kPasteTemplates[3] = {
    "CONSTRAINT FK_制約名称 FOREIGN KEY (カラム名) REFERENCES テーブル名(カラム名)",
    "CONSTRAINT UQ_制約名称 UNIQUE (カラム名)",
    "CONSTRAINT CK_制約名称 CHECK (カラム名 > 0)",
};

QPushButton* button(QWidget* parent, const QString& name, const char* text, const char* tip) {
    return makeNamedButton(parent, name, QString::fromUtf8(text), QString::fromUtf8(tip));
}

}  // namespace

frmCreateTBL::frmCreateTBL(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("frmCreateTBL"));
    setWindowTitle(QStringLiteral("テーブル作成画面"));
    buildControls();
    buildMenus();
    showPage(kColumnsPage);
    enableKeyControls(false);
    resize(760, 500);
}

// The list view goes before the widget it lives in.
frmCreateTBL::~frmCreateTBL() { delete list_; }

frmCreateTBL* frmCreateTBL::S_Show(QWidget* caller, bool clone) {
    auto* designer = new frmCreateTBL();
    designer->standIn_.take(designer, caller);
    if (clone) designer->S_TableClone();
    designer->show();
    return designer;
}

void frmCreateTBL::buildControls() {
    auto* central = new QWidget(this);
    setCentralWidget(central);
    auto* layout = new QVBoxLayout(central);

    // Both pages share one place; only one of them is ever visible.
    auto* pages = new QGridLayout();
    fraMode_[kColumnsPage] = new QGroupBox(QStringLiteral("テーブル名＆カラム設定"), central);
    fraMode_[kKeyPage] = new QGroupBox(QStringLiteral("制約条件設定"), central);
    for (int i = 0; i < 2; ++i) {
        fraMode_[i]->setObjectName(QStringLiteral("fraMode_%1").arg(i));
        pages->addWidget(fraMode_[i], 0, 0);
    }
    auto* columnsPage = new QVBoxLayout(fraMode_[kColumnsPage]);
    columnsPage->addWidget(buildColumnsPage());
    auto* keyPage = new QVBoxLayout(fraMode_[kKeyPage]);
    keyPage->addWidget(buildKeyPage());
    layout->addLayout(pages, 1);

    auto* bottom = new QHBoxLayout();
    cmdCreate_[0] = button(central, QStringLiteral("cmdCreate_0"), "作成開始(F5)", "設定内容でテーブル作成を開始します");
    cmdCreate_[1] = button(central, QStringLiteral("cmdCreate_1"), "SQL表示(&D)", "設定内容のSQL文を表示します(Alt+D)");
    auto* exit = button(central, QStringLiteral("cmdExit"), "終了(&X)", "テーブル作成を終了します(Alt+X)");
    bottom->addWidget(cmdCreate_[0]);
    bottom->addWidget(cmdCreate_[1]);
    bottom->addStretch();
    bottom->addWidget(exit);
    layout->addLayout(bottom);

    connect(cmdCreate_[0], &QPushButton::clicked, this, &frmCreateTBL::S_Create);
    connect(cmdCreate_[1], &QPushButton::clicked, this, &frmCreateTBL::S_ShowSQL);
    connect(exit, &QPushButton::clicked, this, &QWidget::close);
    // Esc leaves as the exit button does.
    connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, this, &QWidget::close);
}

QWidget* frmCreateTBL::buildColumnsPage() {
    auto* page = new QWidget(this);
    auto* grid = new QGridLayout(page);
    grid->setContentsMargins(0, 0, 0, 0);
    auto* lblName = new QLabel(QStringLiteral("テーブル名"), page);
    lblName->setObjectName(QStringLiteral("lblSub_0"));
    txtTableName_ = new QLineEdit(page);
    txtTableName_->setObjectName(QStringLiteral("txtTableName"));
    txtTableName_->setToolTip(QStringLiteral("テーブル名を入力して下さい"));
    auto* nameRow = new QHBoxLayout();
    nameRow->addWidget(lblName);
    nameRow->addWidget(txtTableName_, 1);
    grid->addLayout(nameRow, 0, 0, 1, 2);

    auto* picLV = new QWidget(page);
    picLV->setObjectName(QStringLiteral("picLV"));
    picLV->setMinimumSize(560, 300);
    grid->addWidget(picLV, 1, 0);
    list_ = new clsListViewEX(this);
    S_CreateDictionaryList(*list_, picLV, false);

    auto* side = new QVBoxLayout();
    const char* const editTexts[3] = {"新規追加", "変更", "削除"};
    const char* const editTips[3] = {"カラムの新規追加(Ctrl+N)", "選択カラムの変更(Ctrl+U)", "選択カラムの削除(Ctrl+D)"};
    std::array<QPushButton*, 3> edit{};
    for (int i = 0; i < 3; ++i) {
        edit[i] = button(page, QStringLiteral("cmdColEdit_%1").arg(i), editTexts[i], editTips[i]);
        side->addWidget(edit[i]);
    }
    side->addSpacing(10);
    auto* fromDic = button(page, QStringLiteral("cmdColFromDic"), "カラム辞書から追加", "カラム辞書一覧からカラムを追加します");
    auto* toDic = button(page, QStringLiteral("cmdColToDic"), "カラム辞書へ追加", "選択カラムをカラム辞書一覧へ追加します");
    side->addWidget(fromDic);
    side->addWidget(toDic);
    side->addSpacing(10);
    auto* up = button(page, QStringLiteral("cmdColMove_0"), "上へ移動", "選択カラムを上へ移動");
    auto* down = button(page, QStringLiteral("cmdColMove_1"), "下へ移動", "選択カラムを下へ移動");
    side->addWidget(up);
    side->addWidget(down);
    side->addStretch();
    auto* next = button(page, QStringLiteral("cmdMove_0"), "次へ", "制約条件設定画面へ移動します");
    side->addWidget(next);
    grid->addLayout(side, 1, 1);
    grid->setRowStretch(1, 1);
    grid->setColumnStretch(0, 1);

    connect(txtTableName_, &QLineEdit::editingFinished, this,
            [this] { txtTableName_->setText(F_TrimBlanks(txtTableName_->text())); });
    connect(edit[0], &QPushButton::clicked, this, &frmCreateTBL::S_ColumnNew);
    connect(edit[1], &QPushButton::clicked, this, &frmCreateTBL::S_ColumnChange);
    connect(edit[2], &QPushButton::clicked, this, &frmCreateTBL::S_ColumnDelete);
    connect(fromDic, &QPushButton::clicked, this, &frmCreateTBL::S_ColumnFromDictionary);
    connect(toDic, &QPushButton::clicked, this, &frmCreateTBL::S_ColumnToDictionary);
    connect(up, &QPushButton::clicked, this, [this] { S_ColumnMove(kUp); });
    connect(down, &QPushButton::clicked, this, [this] { S_ColumnMove(kDown); });
    connect(next, &QPushButton::clicked, this, &frmCreateTBL::S_NextPage);
    connect(list_, &clsListViewEX::Click, this, [this] { list_->LV_SetFocus(); });
    connect(list_, &clsListViewEX::DBClick, this, &frmCreateTBL::S_ColumnChange);
    connect(list_, &clsListViewEX::RightClick, this, [this] { mnuEdit_->popup(QCursor::pos()); });
    return page;
}

QWidget* frmCreateTBL::buildKeyPage() {
    auto* page = new QWidget(this);
    auto* grid = new QGridLayout(page);
    grid->setContentsMargins(0, 0, 0, 0);
    chkPK_ = new QCheckBox(QStringLiteral("プライマリーキーを使用する"), page);
    chkPK_->setObjectName(QStringLiteral("chkPK"));
    chkPK_->setToolTip(QStringLiteral("プライマリーキーを使用する場合はチェック"));
    grid->addWidget(chkPK_, 0, 0, 1, 3);
    lblSubKey_ = new QLabel(QStringLiteral("プライマリーキー名"), page);
    lblSubKey_->setObjectName(QStringLiteral("lblSub_1"));
    txtPK_ = new QLineEdit(page);
    txtPK_->setObjectName(QStringLiteral("txtPK"));
    txtPK_->setToolTip(QStringLiteral("プライマリーキー名を入力して下さい"));
    grid->addWidget(lblSubKey_, 1, 0);
    grid->addWidget(txtPK_, 1, 1, 1, 2);
    cboPK_ = new QComboBox(page);
    cboPK_->setObjectName(QStringLiteral("cboPK"));
    cboPK_->setToolTip(QStringLiteral("全カラムです"));
    grid->addWidget(cboPK_, 2, 1);
    cmdPKEdit_[0] = button(page, QStringLiteral("cmdPKEdit_0"), "キーへ追加", "上記カラムをプライマリーキーリストへ追加します");
    cmdPKEdit_[1] = button(page, QStringLiteral("cmdPKEdit_1"), "キーから削除", "プライマリーリストから選択カラムを削除します");
    cmdPKMove_[0] = button(page, QStringLiteral("cmdPKMove_0"), "上へ移動",
                           "プライマリーキーリストで選択中のカラムを上へ移動します");
    cmdPKMove_[1] = button(page, QStringLiteral("cmdPKMove_1"), "下へ移動",
                           "プライマリーキーリストで選択中のカラムを下へ移動します");
    auto* keyButtons = new QVBoxLayout();
    for (QPushButton* b : {cmdPKEdit_[0], cmdPKEdit_[1], cmdPKMove_[0], cmdPKMove_[1]}) keyButtons->addWidget(b);
    keyButtons->addStretch();
    lstPK_ = new QListWidget(page);
    lstPK_->setObjectName(QStringLiteral("lstPK"));
    lstPK_->setToolTip(QStringLiteral("プライマリーキーリストです"));
    lstPK_->setContextMenuPolicy(Qt::CustomContextMenu);
    lstPK_->setMaximumHeight(110);
    grid->addWidget(lstPK_, 3, 1);
    grid->addLayout(keyButtons, 2, 2, 2, 1);

    auto* lblExtra = new QLabel(QStringLiteral("その他SQL文（設定で足らないSQL文はここに追記して下さい）"), page);
    lblExtra->setObjectName(QStringLiteral("lblSub_2"));
    auto* extraHead = new QHBoxLayout();
    extraHead->addWidget(lblExtra, 1);
    const char* const pasteTexts[3] = {"FK", "UQ", "CK"};
    const char* const pasteTips[3] = {"外部キー制約の構文を貼り付けます", "ユニークキー制約の構文を貼り付けます",
                                      "チェック制約の構文を貼り付けます"};
    for (int i = 0; i < 3; ++i) {
        auto* paste = new PasteLabel(QStringLiteral("lblPaste_%1").arg(i), QString::fromUtf8(pasteTexts[i]),
                                     QString::fromUtf8(pasteTips[i]), page);
        extraHead->addWidget(paste);
        connect(paste, &PasteLabel::clicked, this, [this, i] { S_Paste(i); });
    }
    grid->addLayout(extraHead, 4, 0, 1, 3);
    txtAddWhere_ = new QPlainTextEdit(page);
    txtAddWhere_->setObjectName(QStringLiteral("txtAddWhere"));
    txtAddWhere_->setToolTip(QStringLiteral("その他SQL文を入力して下さい"));
    txtAddWhere_->setLineWrapMode(QPlainTextEdit::NoWrap);
    grid->addWidget(txtAddWhere_, 5, 0, 1, 3);
    auto* previous = button(page, QStringLiteral("cmdMove_1"), "前へ", "テーブル名＆カラム設定画面へ戻ります");
    auto* back = new QHBoxLayout();
    back->addStretch();
    back->addWidget(previous);
    grid->addLayout(back, 6, 0, 1, 3);
    grid->setRowStretch(5, 1);
    grid->setColumnStretch(1, 1);

    connect(chkPK_, &QCheckBox::toggled, this, &frmCreateTBL::S_KeyTicked);
    connect(cmdPKEdit_[0], &QPushButton::clicked, this, &frmCreateTBL::S_KeyAdd);
    connect(cmdPKEdit_[1], &QPushButton::clicked, this, &frmCreateTBL::S_KeyRemove);
    connect(cmdPKMove_[0], &QPushButton::clicked, this, [this] { S_KeyMove(kUp); });
    connect(cmdPKMove_[1], &QPushButton::clicked, this, [this] { S_KeyMove(kDown); });
    connect(previous, &QPushButton::clicked, this, &frmCreateTBL::S_PreviousPage);
    connect(lstPK_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { mnuPopPK_->popup(lstPK_->viewport()->mapToGlobal(at)); });
    return page;
}

void frmCreateTBL::buildMenus() {
    const TwoPageFileMenu file = addTwoPageFileMenu(this, ExitSeparator::Before);
    mnuFileMove_ = file.move;
    mnuFileExe_ = file.exe;
    connect(mnuFileMove_[0], &QAction::triggered, this, &frmCreateTBL::S_NextPage);
    connect(mnuFileMove_[1], &QAction::triggered, this, &frmCreateTBL::S_PreviousPage);
    connect(mnuFileExe_[0], &QAction::triggered, this, &frmCreateTBL::S_Create);
    connect(mnuFileExe_[1], &QAction::triggered, this, &frmCreateTBL::S_ShowSQL);

    mnuEdit_ = menuBar()->addMenu(QStringLiteral("カラム編集(&E)"));
    mnuEdit_->setObjectName(QStringLiteral("mnuEdit"));
    const char* const editItems[3] = {"新規追加(&N)", "変更(&U)", "削除(&D)"};
    const QKeySequence editKeys[3] = {QKeySequence(Qt::CTRL | Qt::Key_N), QKeySequence(Qt::CTRL | Qt::Key_U),
                                      QKeySequence(Qt::CTRL | Qt::Key_D)};
    std::array<QAction*, 3> edit{};
    for (int i = 0; i < 3; ++i) {
        edit[i] = addNamedAction(mnuEdit_, QStringLiteral("mnuColEdit_%1").arg(i), QString::fromUtf8(editItems[i]));
        edit[i]->setShortcut(editKeys[i]);
    }
    mnuEdit_->addSeparator();
    QAction* fromDic = addNamedAction(mnuEdit_, QStringLiteral("mnuColFromDict"), QStringLiteral("カラム辞書から追加(&A)"));
    QAction* toDic = addNamedAction(mnuEdit_, QStringLiteral("mnuColToDict"), QStringLiteral("カラム辞書へ追加"));
    mnuEdit_->addSeparator();
    QAction* up = addNamedAction(mnuEdit_, QStringLiteral("mnuColMove_0"), QStringLiteral("上へ移動(&U)"));
    QAction* down = addNamedAction(mnuEdit_, QStringLiteral("mnuColMove_1"), QStringLiteral("下へ移動(&D)"));
    connect(edit[0], &QAction::triggered, this, &frmCreateTBL::S_ColumnNew);
    connect(edit[1], &QAction::triggered, this, &frmCreateTBL::S_ColumnChange);
    connect(edit[2], &QAction::triggered, this, &frmCreateTBL::S_ColumnDelete);
    connect(fromDic, &QAction::triggered, this, &frmCreateTBL::S_ColumnFromDictionary);
    connect(toDic, &QAction::triggered, this, &frmCreateTBL::S_ColumnToDictionary);
    connect(up, &QAction::triggered, this, [this] { S_ColumnMove(kUp); });
    connect(down, &QAction::triggered, this, [this] { S_ColumnMove(kDown); });

    mnuPopPK_ = menuBar()->addMenu(QStringLiteral("プライマリキー編集(&P)"));
    mnuPopPK_->setObjectName(QStringLiteral("mnuPopPK"));
    QAction* keyAdd = addNamedAction(mnuPopPK_, QStringLiteral("mnuPKEdit_0"), QStringLiteral("プライマリーキーへ追加(&A)"));
    QAction* keyRemove =
        addNamedAction(mnuPopPK_, QStringLiteral("mnuPKEdit_1"), QStringLiteral("プライマリーキーから削除(&D)"));
    mnuPopPK_->addSeparator();
    QAction* keyUp = addNamedAction(mnuPopPK_, QStringLiteral("mnuPKMove_0"), QStringLiteral("上へ移動"));
    QAction* keyDown = addNamedAction(mnuPopPK_, QStringLiteral("mnuPKMove_1"), QStringLiteral("下へ移動"));
    connect(keyAdd, &QAction::triggered, this, &frmCreateTBL::S_KeyAdd);
    connect(keyRemove, &QAction::triggered, this, &frmCreateTBL::S_KeyRemove);
    connect(keyUp, &QAction::triggered, this, [this] { S_KeyMove(kUp); });
    connect(keyDown, &QAction::triggered, this, [this] { S_KeyMove(kDown); });
}

int frmCreateTBL::currentPage() const { return fraMode_[kKeyPage]->isVisibleTo(this) ? kKeyPage : kColumnsPage; }

// A page's menus follow it: the column menu only with the columns, the key menu, "前へ" and the
// statement commands only with the key page. Their shortcuts go with them.
void frmCreateTBL::showPage(int page) {
    const bool keyPage = page == kKeyPage;
    fraMode_[kColumnsPage]->setVisible(!keyPage);
    fraMode_[kKeyPage]->setVisible(keyPage);
    mnuFileMove_[0]->setEnabled(!keyPage);
    mnuFileMove_[1]->setEnabled(keyPage);
    for (QAction* a : mnuFileExe_) a->setEnabled(keyPage);
    for (QPushButton* b : cmdCreate_) b->setEnabled(keyPage);
    mnuEdit_->setEnabled(!keyPage);
    for (QAction* a : mnuEdit_->actions()) a->setEnabled(!keyPage);
    mnuPopPK_->setEnabled(keyPage);
    for (QAction* a : mnuPopPK_->actions()) a->setEnabled(keyPage);
}

void frmCreateTBL::enableKeyControls(bool on) {
    for (QWidget* w : std::initializer_list<QWidget*>{lblSubKey_, txtPK_, cboPK_, cmdPKEdit_[0], cmdPKEdit_[1],
                                                      cmdPKMove_[0], cmdPKMove_[1], lstPK_})
        w->setEnabled(on);
}

void frmCreateTBL::warn(const QString& text) { MessageService::instance().warning(this, text, appState().gAppTitle); }

void frmCreateTBL::S_NextPage() {
    txtTableName_->setText(F_TrimBlanks(txtTableName_->text()));
    if (!F_CheckDesignName(txtTableName_->text(), QStringLiteral("テーブル名"), NameKind::Table, this)) {
        txtTableName_->setFocus();
        return;
    }
    if (list_->ListItemsCount() == 0) {
        warn(QStringLiteral("カラムを設定して下さい！"));
        return;
    }
    QStringList names;
    for (int row = 0; row < list_->ListItemsCount(); ++row) names << F_DictionaryRow(*list_, row).Name;
    cboPK_->clear();
    cboPK_->addItems(names);
    cboPK_->setCurrentIndex(0);
    // A key column that was removed or renamed, even only in letter case, leaves the key.
    for (int i = lstPK_->count() - 1; i >= 0; --i)
        if (!names.contains(lstPK_->item(i)->text(), Qt::CaseSensitive)) delete lstPK_->takeItem(i);
    showPage(kKeyPage);
    chkPK_->setFocus();
}

void frmCreateTBL::S_PreviousPage() {
    showPage(kColumnsPage);
    txtTableName_->setFocus();
}

void frmCreateTBL::S_KeyTicked() {
    enableKeyControls(chkPK_->isChecked());
    if (chkPK_->isChecked()) txtPK_->setFocus();
}

void frmCreateTBL::S_KeyAdd() {
    if (cboPK_->count() == 0) return;
    const QString name = cboPK_->currentText();
    if (gClsListBoxEX().F_LB_TextExists(lstPK_, name, false)) return;
    lstPK_->addItem(name);
    lstPK_->setCurrentRow(lstPK_->count() - 1);
}

void frmCreateTBL::S_KeyRemove() {
    const int row = lstPK_->currentRow();
    if (row < 0 || !lstPK_->item(row)->isSelected()) return;
    delete lstPK_->takeItem(row);
    if (lstPK_->count() == 0) return;
    lstPK_->setCurrentRow(row < lstPK_->count() ? row : lstPK_->count() - 1);
}

// Every selected entry changes places with its neighbour, the selection going with it; the
// first entry never moves up and the last never down.
void frmCreateTBL::S_KeyMove(int direction) {
    const int count = lstPK_->count();
    if (count < 2 || lstPK_->selectedItems().isEmpty()) return;
    auto swapWith = [this](int row, int other) {
        QListWidgetItem* moved = lstPK_->takeItem(row);
        lstPK_->insertItem(other, moved);
        lstPK_->setCurrentItem(moved);
    };
    if (direction == kDown) {
        for (int row = count - 2; row >= 0; --row)
            if (lstPK_->item(row)->isSelected()) swapWith(row, row + 1);
    } else {
        for (int row = 1; row < count; ++row)
            if (lstPK_->item(row)->isSelected()) swapWith(row, row - 1);
    }
}

void frmCreateTBL::S_Paste(int index) {
    if (index < 0 || index >= 3) return;
    S_PasteTemplate(txtAddWhere_, QString::fromUtf8(kPasteTemplates[index]));
}

std::optional<QString> frmCreateTBL::F_BuildSQL() {
    std::optional<PrimaryKeyClause> key;
    if (chkPK_->isChecked()) {
        if (!F_CheckDesignName(txtPK_->text(), QStringLiteral("プライマリーキー名"), NameKind::PrimaryKey, this)) {
            txtPK_->setFocus();
            return std::nullopt;
        }
        if (lstPK_->count() == 0) {
            warn(QStringLiteral("プライマリーキーを正しく設定して下さい！"));
            txtPK_->setFocus();
            return std::nullopt;
        }
        key = PrimaryKeyClause{F_TrimBlanks(txtPK_->text()), {}};
        for (int i = 0; i < lstPK_->count(); ++i) key->columns << lstPK_->item(i)->text();
    }
    const QString extra = txtAddWhere_->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return F_CreateTableSQL(F_TrimBlanks(txtTableName_->text()), F_Rows(), key, extra);
}

void frmCreateTBL::S_ShowSQL() {
    const std::optional<QString> sql = F_BuildSQL();
    if (!sql) return;
    frmDisplay display(this);
    display.S_Display(*sql, QString());
}

// The designer keeps what it holds after a creation, so a further table can start from it.
void frmCreateTBL::S_Create() {
    const std::optional<QString> sql = F_BuildSQL();
    if (!sql) return;
    S_WriteTrace(*sql, QStringLiteral("テーブル作成画面"));
    QString error;
    int32_t affected = 0;
    if (!F_ExecSQL(*sql, error, false, affected)) return;
    MessageService::instance().information(this, QStringLiteral("テーブルを作成しました。"), appState().gAppTitle);
    S_RefreshMainList(0);
    S_PreviousPage();
}

void frmCreateTBL::closeEvent(QCloseEvent* event) {
    standIn_.giveBack();
    event->accept();
}

}  // namespace quarnel
