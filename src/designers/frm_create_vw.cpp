#include "designers/frm_create_vw.h"

#include <QCloseEvent>
#include <QEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

#include "catalog/object_lists.h"
#include "core/app_state.h"
#include "core/identifiers.h"
#include "core/sql_exec.h"
#include "core/sql_log.h"
#include "designers/main_list_refresh.h"
#include "designers/two_page_file_menu.h"
#include "sqlbench/frm_sql_display.h"
#include "ui/aligned_font.h"
#include "ui/cls_list_box_ex.h"
#include "ui/error_box.h"
#include "ui/message_service.h"
#include "ui/named_action.h"
#include "ui/named_button.h"
#include "ui/text_paste.h"

namespace quarnel {

namespace {

constexpr int kViewKind = 1;
constexpr int kViewNameKind = 3;
constexpr int kFirstPage = 0;
constexpr int kSecondPage = 1;
// Column-list items that head a source's columns carry this mark.
constexpr int kHeadingRole = Qt::UserRole + 1;
const QString kCrLf = QStringLiteral("\r\n");

const char* const kPasteItems[] = {
    "下のテキストボックスにSQL構文を貼り付けます",
    "AND ", "OR ", "NOT ", "IN ", "LIKE '' ", "BETWEEN [COLUMN1] AND [COLUMN2]", "IS NULL ", "IS NOT NULL ",
    "UNION", "GROUP BY ", "HAVING ", "ORDER BY "};

QString title() { return appState().gAppTitle; }

}  // namespace

frmCreateVW::frmCreateVW(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("frmCreateVW"));
    setWindowTitle(QStringLiteral("ビュー作成画面"));
    auto* central = new QWidget(this);
    setCentralWidget(central);
    auto* layout = new QVBoxLayout(central);
    buildFirstPage(central);
    buildSecondPage(central);
    layout->addWidget(fraMode_[kFirstPage], 1);
    layout->addWidget(fraMode_[kSecondPage], 1);

    auto* buttons = new QHBoxLayout();
    cmdCreate_[0] = makeNamedButton(central, QStringLiteral("cmdCreate_0"), QStringLiteral("作成開始(F5)"),
                                    QStringLiteral("設定内容でビュー作成を開始します"));
    cmdCreate_[1] = makeNamedButton(central, QStringLiteral("cmdCreate_1"), QStringLiteral("SQL表示(&D)"),
                                    QStringLiteral("設定内容のSQL文を表示します(Alt+D)"));
    auto* exit = makeNamedButton(central, QStringLiteral("cmdExit"), QStringLiteral("終了(&X)"),
                                 QStringLiteral("ビュー作成を終了します(Alt+X)"));
    buttons->addStretch();
    for (QPushButton* b : {cmdCreate_[0], cmdCreate_[1], exit}) buttons->addWidget(b);
    layout->addLayout(buttons);
    connect(cmdCreate_[0], &QPushButton::clicked, this, &frmCreateVW::S_Create);
    connect(cmdCreate_[1], &QPushButton::clicked, this, &frmCreateVW::S_ShowSQL);
    connect(exit, &QPushButton::clicked, this, &QWidget::close);
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &QWidget::close);

    buildMenus();
    showPage(kFirstPage);
    resize(640, 480);
}

void frmCreateVW::buildFirstPage(QWidget* central) {
    auto* page = new QGroupBox(QStringLiteral("使用テーブル選択"), central);
    page->setObjectName(QStringLiteral("fraMode_0"));
    fraMode_[kFirstPage] = page;
    auto* grid = new QGridLayout(page);
    auto* label = new QLabel(QStringLiteral("ビュー名"), page);
    label->setObjectName(QStringLiteral("lblSub_3"));
    txtViewName_ = new QLineEdit(page);
    txtViewName_->setObjectName(QStringLiteral("txtViewName"));
    txtViewName_->setToolTip(QStringLiteral("ビュー名を入力して下さい"));
    label->setBuddy(txtViewName_);
    lstTable_ = new QListWidget(page);
    lstTable_->setObjectName(QStringLiteral("lstTable"));
    lstTable_->setToolTip(QStringLiteral("テーブル＆ビュー一覧です。"));
    lstTable_->setProperty("checkBoxStyle", true);
    auto* untick = makeNamedButton(page, QStringLiteral("cmdEditTable_0"), QStringLiteral("全てのチェックをはずす"),
                                   QStringLiteral("全てのチェックをはずします"));
    auto* alias = makeNamedButton(page, QStringLiteral("cmdEditTable_1"), QStringLiteral("選択テーブルに別名を付ける"),
                                  QStringLiteral("選択状態のテーブルに別名を付けます"));
    auto* next = makeNamedButton(page, QStringLiteral("cmdMoveV_0"), QStringLiteral("次へ"),
                                 QStringLiteral("次画面へ移動します"));
    grid->addWidget(label, 0, 0);
    grid->addWidget(txtViewName_, 0, 1, 1, 3);
    grid->addWidget(lstTable_, 1, 0, 1, 4);
    grid->addWidget(untick, 2, 0, 1, 2);
    grid->addWidget(alias, 2, 2);
    grid->addWidget(next, 2, 3);
    grid->setColumnStretch(1, 1);

    connect(txtViewName_, &QLineEdit::editingFinished, this,
            [this] { txtViewName_->setText(txtViewName_->text().trimmed()); });
    connect(untick, &QPushButton::clicked, this, &frmCreateVW::S_UntickAll);
    connect(alias, &QPushButton::clicked, this, &frmCreateVW::S_SetAlias);
    connect(next, &QPushButton::clicked, this, &frmCreateVW::S_MoveNext);
}

void frmCreateVW::buildSecondPage(QWidget* central) {
    auto* page = new QGroupBox(QStringLiteral("SQL 作成"), central);
    page->setObjectName(QStringLiteral("fraMode_1"));
    fraMode_[kSecondPage] = page;
    auto* grid = new QGridLayout(page);
    auto* hint = new QLabel(QStringLiteral("このリストのクリックで下のテキストボックスに内容が貼り付けられます"), page);
    hint->setObjectName(QStringLiteral("lblSub_4"));
    hint->setWordWrap(true);
    lstFieldV_ = new QListWidget(page);
    lstFieldV_->setObjectName(QStringLiteral("lstFieldV"));
    lstFieldV_->setToolTip(QStringLiteral("カラムリスト"));
    cboPaste_ = new QComboBox(page);
    cboPaste_->setObjectName(QStringLiteral("cboPaste"));
    cboPaste_->setToolTip(QStringLiteral("SQL構文を貼り付けます"));
    lblCreate_ = new QLabel(QStringLiteral("CREATE VIEW"), page);
    lblCreate_->setObjectName(QStringLiteral("lblCreate"));
    txtCreate_ = new QPlainTextEdit(page);
    txtCreate_->setObjectName(QStringLiteral("txtCreate"));
    txtCreate_->setLineWrapMode(QPlainTextEdit::NoWrap);
    txtCreate_->setFont(F_AlignedTextFont());
    txtCreate_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtCreate_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* clear = makeNamedButton(page, QStringLiteral("cmdClear"), QStringLiteral("SQL文のクリア"),
                                  QStringLiteral("SQL文をクリアします"));
    auto* back = makeNamedButton(page, QStringLiteral("cmdMoveV_1"), QStringLiteral("前へ"),
                                 QStringLiteral("前画面へ戻ります"));
    grid->addWidget(hint, 0, 0);
    grid->addWidget(lstFieldV_, 1, 0, 4, 1);
    grid->addWidget(cboPaste_, 0, 1, 1, 3);
    grid->addWidget(lblCreate_, 1, 1, 1, 3);
    grid->addWidget(txtCreate_, 2, 1, 2, 3);
    grid->addWidget(clear, 4, 2);
    grid->addWidget(back, 4, 3);
    grid->setColumnStretch(0, 2);
    grid->setColumnStretch(1, 3);
    grid->setRowStretch(2, 1);

    connect(lstFieldV_, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { S_PasteColumn(lstFieldV_->row(item)); });
    connect(cboPaste_, &QComboBox::activated, this, &frmCreateVW::S_PasteTemplate);
    connect(clear, &QPushButton::clicked, this, &frmCreateVW::S_ClearSQL);
    connect(back, &QPushButton::clicked, this, &frmCreateVW::S_MoveBack);
}

void frmCreateVW::buildMenus() {
    const TwoPageFileMenu file = addTwoPageFileMenu(this, ExitSeparator::None);
    mnuFileMove_ = file.move;
    mnuFileExe_ = file.exe;
    connect(mnuFileMove_[0], &QAction::triggered, this, &frmCreateVW::S_MoveNext);
    connect(mnuFileMove_[1], &QAction::triggered, this, &frmCreateVW::S_MoveBack);
    connect(mnuFileExe_[0], &QAction::triggered, this, &frmCreateVW::S_Create);
    connect(mnuFileExe_[1], &QAction::triggered, this, &frmCreateVW::S_ShowSQL);

    mnuEdit_ = menuBar()->addMenu(QStringLiteral("編集(&E)"));
    mnuEdit_->setObjectName(QStringLiteral("mnuEdit"));
    QAction* untick = addNamedAction(mnuEdit_, QStringLiteral("mnuEditTable_0"), QStringLiteral("全てのチェックをはずす(&A)"));
    QAction* alias = addNamedAction(mnuEdit_, QStringLiteral("mnuEditTable_1"), QStringLiteral("選択テーブルに別名を付ける"));
    connect(untick, &QAction::triggered, this, &frmCreateVW::S_UntickAll);
    connect(alias, &QAction::triggered, this, &frmCreateVW::S_SetAlias);
}

frmCreateVW* frmCreateVW::S_Show(QWidget* caller) {
    auto* designer = new frmCreateVW();
    designer->S_Load();
    designer->standIn_.take(designer, caller);
    designer->show();
    return designer;
}

void frmCreateVW::S_Load() {
    activated_ = false;
    showPage(kFirstPage);
    cboPaste_->clear();
    for (const char* item : kPasteItems) cboPaste_->addItem(QString::fromUtf8(item));
    cboPaste_->setCurrentIndex(0);
    const QString owner = appState().gUserFilter;
    S_ListTables(lstTable_, true, owner, false);
    S_ListViews(lstTable_, false, owner, false);
    for (int i = 0; i < lstTable_->count(); ++i) lstTable_->item(i)->setCheckState(Qt::Unchecked);
}

// Page 1 offers the way forward and the source commands, page 2 the way back and the statement.
void frmCreateVW::showPage(int page) {
    const bool second = page == kSecondPage;
    fraMode_[kFirstPage]->setVisible(!second);
    fraMode_[kSecondPage]->setVisible(second);
    mnuFileMove_[0]->setEnabled(!second);
    mnuFileMove_[1]->setEnabled(second);
    mnuFileExe_[0]->setEnabled(second);
    mnuFileExe_[1]->setEnabled(second);
    mnuEdit_->setEnabled(!second);
    mnuEdit_->menuAction()->setEnabled(!second);
    cmdCreate_[0]->setEnabled(second);
    cmdCreate_[1]->setEnabled(second);
}

bool frmCreateVW::F_OnSecondPage() const { return !fraMode_[kSecondPage]->isHidden(); }

void frmCreateVW::S_UntickAll() { gClsListBoxEX().F_LB_AllSelect(lstTable_, 0, false); }

void frmCreateVW::S_SetAlias() {
    if (lstTable_->count() == 0) {
        MessageService::instance().warning(this, QStringLiteral("テーブルがありません！"), title());
        return;
    }
    QListWidgetItem* item = lstTable_->currentItem();
    if (!item) {
        MessageService::instance().warning(this, QStringLiteral("テーブルが選択されていません！"), title());
        return;
    }
    ViewSource source = F_ParseSourceItem(item->text());
    const std::optional<QString> answer = MessageService::instance().input(
        this, QStringLiteral("別名を入力して下さい。"), QStringLiteral("別名入力"), source.alias);
    if (!answer || answer->trimmed().isEmpty()) return;
    source.alias = answer->trimmed();
    item->setText(F_SourceItemText(source));
}

std::vector<ViewSource> frmCreateVW::tickedSources() const {
    std::vector<ViewSource> sources;
    for (int i = 0; i < lstTable_->count(); ++i)
        if (lstTable_->item(i)->checkState() == Qt::Checked) sources.push_back(F_ParseSourceItem(lstTable_->item(i)->text()));
    return sources;
}

void frmCreateVW::S_MoveNext() {
    if (F_OnSecondPage()) return;
    const QString name = txtViewName_->text().trimmed();
    txtViewName_->setText(name);
    if (name.isEmpty()) {
        MessageService::instance().warning(this, QStringLiteral("ビュー名を入力して下さい！"), title());
        txtViewName_->setFocus();
        return;
    }
    if (!F_CheckName(name, kViewNameKind, this)) {
        txtViewName_->setFocus();
        return;
    }
    const std::vector<ViewSource> sources = tickedSources();
    if (sources.empty()) {
        MessageService::instance().warning(this, QStringLiteral("少なくても１つのテーブルを使用状態にして下さい！"),
                                           title());
        return;
    }
    listColumns(sources);
    proposeSkeleton(sources);
    lblCreate_->setText(F_ViewHead(name));
    showPage(kSecondPage);
    lstFieldV_->setFocus();
}

// A source whose columns cannot be read keeps its heading alone; the others are still listed.
void frmCreateVW::listColumns(const std::vector<ViewSource>& sources) {
    lstFieldV_->hide();
    lstFieldV_->clear();
    for (const ViewSource& source : sources) {
        const int heading = lstFieldV_->count();
        const jet::Status status = S_AddQualifiedColumns(lstFieldV_, source.name, source.alias);
        if (QListWidgetItem* item = lstFieldV_->item(heading)) item->setData(kHeadingRole, true);
        if (!status)
            ShowErrorWarning(this, status.error().number, QString::fromStdString(status.error().description), title());
    }
    lstFieldV_->show();
}

void frmCreateVW::proposeSkeleton(const std::vector<ViewSource>& sources) {
    if (!txtCreate_->toPlainText().isEmpty() &&
        MessageService::instance().message(this, QStringLiteral("既にSQLが定義されていますが、新しいSQLに置き換えますか？"),
                                           title(), MsgIcon::None, MsgButtons::YesNo,
                                           MsgAnswer::Yes) != MsgAnswer::Yes)
        return;
    std::vector<ViewColumnItem> items;
    for (int i = 0; i < lstFieldV_->count(); ++i)
        items.push_back({lstFieldV_->item(i)->text(), lstFieldV_->item(i)->data(kHeadingRole).toBool()});
    txtCreate_->setPlainText(F_ViewSkeleton(sources, items).replace(kCrLf, QStringLiteral("\n")));
}

void frmCreateVW::S_MoveBack() {
    if (!F_OnSecondPage()) return;
    showPage(kFirstPage);
}

void frmCreateVW::S_PasteColumn(int row) {
    QListWidgetItem* item = lstFieldV_->item(row);
    if (!item) return;
    S_InsertBeforeSelection(txtCreate_, item->text());
    txtCreate_->setFocus();
}

void frmCreateVW::S_PasteTemplate(int index) {
    if (index <= 0 || index >= cboPaste_->count()) return;
    S_InsertBeforeSelection(txtCreate_, cboPaste_->itemText(index));
    if (activated_) txtCreate_->setFocus();
}

void frmCreateVW::S_ClearSQL() {
    if (!MessageService::instance().askOkCancel(this, QStringLiteral("クリアしても良いですか？"), title())) return;
    txtCreate_->clear();
}

QString frmCreateVW::F_BodyText() const {
    return txtCreate_->toPlainText().replace(QLatin1Char('\n'), kCrLf);
}

QString frmCreateVW::F_ComposeSQL() {
    const QString body = F_BodyText();
    if (F_IsBlankSQL(body)) {
        MessageService::instance().warning(this, QStringLiteral("SQL を記述して下さい！"), title());
        return QString();
    }
    return lblCreate_->text() + kCrLf + body;
}

void frmCreateVW::S_ShowSQL() {
    if (!F_OnSecondPage()) return;
    const QString sql = F_ComposeSQL();
    if (sql.isEmpty()) return;
    frmDisplay display(this);
    display.S_Display(sql, QString());
}

void frmCreateVW::S_Create() {
    if (!F_OnSecondPage()) return;
    const QString sql = F_ComposeSQL();
    if (sql.isEmpty()) return;
    S_WriteTrace(sql, QStringLiteral("ビュー作成画面"));
    QString errorText;
    int32_t affected = 0;
    if (!F_ExecSQL(sql, errorText, false, affected)) return;
    MessageService::instance().information(this, QStringLiteral("ビューを作成しました。"), title());
    S_RefreshMainList(kViewKind);
    S_MoveBack();
}

void frmCreateVW::changeEvent(QEvent* event) {
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) activated_ = true;
    QMainWindow::changeEvent(event);
}

void frmCreateVW::closeEvent(QCloseEvent* event) {
    standIn_.giveBack();
    event->accept();
}

}  // namespace quarnel
