#include "designers/frm_dic_mst.h"

#include <QCloseEvent>
#include <QCursor>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMenuBar>
#include <QPushButton>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/app_state.h"
#include "designers/column_dictionary.h"
#include "designers/dictionary_list.h"
#include "designers/dictionary_messages.h"
#include "designers/frm_column.h"
#include "ui/cls_list_view_ex.h"
#include "ui/message_service.h"
#include "ui/named_action.h"

namespace quarnel {

namespace {

QToolButton* makeToolButton(QWidget* parent, const QString& name, const QString& text, const QString& tip) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(text);
    b->setToolTip(tip);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setAutoRaise(true);
    return b;
}

}  // namespace

frmDicMst::frmDicMst(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("frmDicMst"));
    setWindowTitle(QStringLiteral("カラム辞書編集画面面"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    buildControls();
    buildMenus();
    // A fixed border: the list does not grow with the window.
    setFixedSize(720, 400);
}

// The list view goes before the widget it lives in.
frmDicMst::~frmDicMst() { delete list_; }

void frmDicMst::buildControls() {
    auto* central = new QWidget(this);
    setCentralWidget(central);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(4, 4, 4, 4);

    // The strip behind the tool buttons is a disabled button, as the screen was drawn; the
    // buttons share its cell in front of it rather than being its children, which it would disable.
    auto* bar = new QWidget(central);
    auto* barGrid = new QGridLayout(bar);
    barGrid->setContentsMargins(0, 0, 0, 0);
    auto* cmdToolBar = new QPushButton(bar);
    cmdToolBar->setObjectName(QStringLiteral("cmdToolBar"));
    cmdToolBar->setEnabled(false);
    cmdToolBar->setFixedHeight(34);
    barGrid->addWidget(cmdToolBar, 0, 0);
    auto* tools = new QHBoxLayout();
    tools->setContentsMargins(3, 2, 3, 2);
    auto* save = makeToolButton(bar, QStringLiteral("cmdSave"), QStringLiteral("保存"),
                                QStringLiteral("変更内容を保存します(Ctrl+S)"));
    auto* edit = makeToolButton(bar, QStringLiteral("cmdEdit_0"), QStringLiteral("変更"),
                                QStringLiteral("カラムを変更します"));
    auto* remove = makeToolButton(bar, QStringLiteral("cmdEdit_1"), QStringLiteral("削除"),
                                  QStringLiteral("カラムを削除します(Delete)"));
    for (QToolButton* b : {save, edit, remove}) {
        tools->addWidget(b);
        b->raise();
    }
    tools->addStretch();
    barGrid->addLayout(tools, 0, 0);
    layout->addWidget(bar);

    auto* picLV = new QWidget(central);
    picLV->setObjectName(QStringLiteral("picLV"));
    picLV->setMinimumSize(600, 320);
    layout->addWidget(picLV, 1);

    list_ = new clsListViewEX(this);
    S_CreateDictionaryList(*list_, picLV);

    connect(save, &QToolButton::clicked, this, &frmDicMst::S_Save);
    connect(edit, &QToolButton::clicked, this, &frmDicMst::S_EditColumn);
    connect(remove, &QToolButton::clicked, this, &frmDicMst::S_DeleteColumn);
    connect(list_, &clsListViewEX::Click, this, [this] { list_->LV_SetFocus(); });
    connect(list_, &clsListViewEX::DBClick, this, &frmDicMst::S_EditColumn);
    connect(list_, &clsListViewEX::ColumnClick, this, [this](int column) { S_SortDictionaryList(*list_, column); });
    connect(list_, &clsListViewEX::RightClick, this, [this] { mnuEdit_->popup(QCursor::pos()); });
}

void frmDicMst::buildMenus() {
    QMenu* file = menuBar()->addMenu(QStringLiteral("ファイル(&F)"));
    file->setObjectName(QStringLiteral("mnuFile"));
    QAction* save = addNamedAction(file, QStringLiteral("mnuFileSave"), QStringLiteral("変更内容を保存(&S)"));
    save->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    connect(save, &QAction::triggered, this, &frmDicMst::S_Save);
    QAction* exit = addNamedAction(file, QStringLiteral("mnuFileExit"), QStringLiteral("終了(&X)"));
    connect(exit, &QAction::triggered, this, &QWidget::close);

    mnuEdit_ = menuBar()->addMenu(QStringLiteral("編集(&E)"));
    mnuEdit_->setObjectName(QStringLiteral("mnuEdit"));
    QAction* change = addNamedAction(mnuEdit_, QStringLiteral("mnuEditColumn_0"), QStringLiteral("変更(&U)"));
    connect(change, &QAction::triggered, this, &frmDicMst::S_EditColumn);
    QAction* remove = addNamedAction(mnuEdit_, QStringLiteral("mnuEditColumn_1"), QStringLiteral("削除"));
    remove->setShortcut(QKeySequence(Qt::Key_Delete));
    connect(remove, &QAction::triggered, this, &frmDicMst::S_DeleteColumn);
}

frmDicMst* frmDicMst::S_Show(QWidget* caller) {
    auto* editor = new frmDicMst();
    editor->S_Load();
    editor->standIn_.take(editor, caller);
    editor->show();
    return editor;
}

void frmDicMst::S_Load() {
    const DictionaryEntries read = F_ReadDictionaryEntries(appState().gDicPath);
    S_FillDictionaryList(*list_, read.entries);
    list_->LV_SetIndex(0);
    if (!read.error.isEmpty()) S_WarnDictionaryReadFailed(this, read.error);
}

bool frmDicMst::hasSelection() const {
    const int row = list_->ListItemsSelectIndex();
    return row >= 0 && row < list_->ListItemsCount();
}

void frmDicMst::S_EditColumn() {
    if (!hasSelection()) return;
    const int row = list_->ListItemsSelectIndex();
    const QString before = F_DictionaryRow(*list_, row).text();
    const QString after = frmColumn::F_ShowForm(before, this);
    if (after.isEmpty() || after == before) return;
    if (const std::optional<ColumnSpec> changed = ColumnSpec::parse(after)) S_SetDictionaryRow(*list_, row, *changed);
}

void frmDicMst::S_DeleteColumn() {
    if (!hasSelection()) return;
    const int row = list_->ListItemsSelectIndex();
    list_->ListItemsRemove(row);
    const int count = list_->ListItemsCount();
    if (count > 0) list_->LV_SetIndex(row < count ? row : count - 1);
}

void frmDicMst::S_Save() {
    const QString error = F_SaveDictionary(appState().gDicPath, F_DictionaryRows(*list_));
    if (!error.isEmpty())
        MessageService::instance().warning(this, QStringLiteral("辞書の保存失敗！\r\n\r\n") + error,
                                           appState().gAppTitle);
}

// Unsaved changes are dropped without a question, as the screen always did.
void frmDicMst::closeEvent(QCloseEvent* event) {
    standIn_.giveBack();
    event->accept();
}

}  // namespace quarnel
