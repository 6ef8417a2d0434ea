#include "sqlbench/frm_sql_history.h"

#include <algorithm>

#include <QGridLayout>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/app_state.h"
#include "sqlbench/sql_history.h"

namespace quarnel {

namespace {

QPushButton* makeButton(QWidget* parent, int index, const char* text, const char* tip) {
    auto* b = new QPushButton(QString::fromUtf8(text), parent);
    b->setObjectName(QStringLiteral("cmdExe_%1").arg(index));
    b->setToolTip(QString::fromUtf8(tip));
    b->setAutoDefault(false);
    return b;
}

int entriesInUse() {
    const AppState& s = appState();
    return std::min<int>({s.gSQLHistoryCount + 1, kSQLHistorySize, static_cast<int>(s.gSQLHistory.size())});
}

}  // namespace

frmHistory::frmHistory(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmHistory"));
    setWindowTitle(QStringLiteral("SQL文実行履歴"));
    setModal(true);

    lstData_ = new QListWidget(this);
    lstData_->setObjectName(QStringLiteral("lstData"));
    txtSQL_ = new QPlainTextEdit(this);
    txtSQL_->setObjectName(QStringLiteral("txtSQL"));
    txtSQL_->setReadOnly(true);
    txtSQL_->setEnabled(false);
    txtSQL_->setLineWrapMode(QPlainTextEdit::NoWrap);
    txtSQL_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtSQL_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    auto* select = makeButton(this, 0, "選択(&S)", "リストで選択中のSQL文を使用します(Alt+S)");
    auto* remove = makeButton(this, 1, "削除(&D)", "リストで選択中のSQL文履歴を削除します(Alt+D)");
    auto* cancel = makeButton(this, 2, "キャンセル(&C)", "キャンセルして前画面に戻ります(Alt+C)");
    select->setDefault(true);

    auto* layout = new QGridLayout(this);
    layout->addWidget(lstData_, 0, 0, 2, 1);
    auto* buttons = new QVBoxLayout();
    buttons->addWidget(select);
    buttons->addWidget(remove);
    buttons->addStretch();
    buttons->addWidget(cancel);
    layout->addLayout(buttons, 0, 1, 2, 1);
    layout->addWidget(txtSQL_, 2, 0, 1, 2);
    layout->setRowStretch(1, 1);
    layout->setRowStretch(2, 1);

    connect(select, &QPushButton::clicked, this, &frmHistory::S_Select);
    connect(remove, &QPushButton::clicked, this, &frmHistory::S_Delete);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(lstData_, &QListWidget::currentRowChanged, this, &frmHistory::showEntry);
    connect(lstData_, &QListWidget::itemDoubleClicked, this, &frmHistory::S_Select);

    setFixedSize(640, 420);
}

QString frmHistory::F_LoadForm(const QString& current, QWidget* parent) {
    frmHistory picker(parent);
    picker.S_Fill(current);
    picker.exec();
    return picker.result();
}

void frmHistory::S_Fill(const QString& current) {
    result_ = current;
    lstData_->clear();
    const AppState& s = appState();
    for (int i = 0; i < entriesInUse(); ++i)
        lstData_->addItem(QString(s.gSQLHistory[i]).replace(QStringLiteral("\r\n"), QStringLiteral(" ")));
    if (lstData_->count() > 0)
        lstData_->setCurrentRow(0);
    else
        txtSQL_->clear();
}

void frmHistory::showEntry(int row) {
    if (deleting_ || row < 0 || row >= entriesInUse()) return;
    txtSQL_->setPlainText(appState().gSQLHistory[row]);
}

void frmHistory::S_Select() {
    const int row = lstData_->currentRow();
    if (row < 0 || !lstData_->currentItem()->isSelected() || row >= entriesInUse()) return;
    result_ = appState().gSQLHistory[row];
    accept();
}

void frmHistory::S_Delete() {
    const int row = lstData_->currentRow();
    if (row < 0 || !lstData_->currentItem()->isSelected() || row >= entriesInUse()) return;
    AppState& s = appState();
    const int last = entriesInUse() - 1;
    for (int i = row; i < last; ++i) s.gSQLHistory[i] = s.gSQLHistory[i + 1];
    s.gSQLHistory[last].clear();
    --s.gSQLHistoryCount;
    // The text box keeps showing the removed statement, and no other entry becomes selected.
    deleting_ = true;
    delete lstData_->takeItem(row);
    lstData_->setCurrentRow(-1);
    lstData_->clearSelection();
    deleting_ = false;
}

}  // namespace quarnel
