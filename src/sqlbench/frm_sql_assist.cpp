/*
 * A tool window that lists the objects of a chosen owner and kind, and the columns of a chosen
 * table or view, and pastes the chosen name into an SQL editor at its cursor. S_ShowForm must be
 * called first to give the editor and fill the lists. The user and kind combos and the system
 * checkbox refill the objects, and choosing an object refills its columns. Closing only hides the
 * window, so it is kept and reused, and placed_ keeps its first position.
 */
#include "sqlbench/frm_sql_assist.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include "catalog/object_lists.h"
#include "ui/cls_form.h"

namespace quarnel {

namespace {

// The values follow the order of the kind combo's items added in S_ShowForm, so currentIndex
// serves as the kind.
enum Kind { kTable = 0, kView = 1, kIndex = 2, kConstraint = 3, kProcedure = 4 };

QComboBox* makeCombo(QWidget* parent, const char* name, const char* tip) {
    auto* c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    c->setToolTip(QString::fromUtf8(tip));
    return c;
}

QLabel* makeLabel(QWidget* parent, int index, const char* text) {
    auto* l = new QLabel(QString::fromUtf8(text), parent);
    l->setObjectName(QStringLiteral("lblColumn_%1").arg(index));
    return l;
}

}  // namespace

frmTextCopy::frmTextCopy(QWidget* parent) : QWidget(parent, Qt::Tool) {
    setObjectName(QStringLiteral("frmTextCopy"));
    setWindowTitle(QStringLiteral("SQL文入力支援画面"));
    // Not deleted on close, so txtRef_ and placed_ outlive a closing.
    setAttribute(Qt::WA_DeleteOnClose, false);
    auto* grid = new QGridLayout(this);
    cboUser_ = makeCombo(this, "cboUser", "ユーザを選択して下さい");
    cboKind_ = makeCombo(this, "cboKind", "オブジェクトの種類を選択して下さい");
    cboObject_ = makeCombo(this, "cboObject", "オブジェクトを選択して下さい");
    cboColumn_ = makeCombo(this, "cboColumn", "カラムを選択して下さい");
    for (int i = 0; i < 2; ++i) {
        cmdPaste_[i] = new QPushButton(QStringLiteral("貼り付け"), this);
        cmdPaste_[i]->setObjectName(QStringLiteral("cmdPaste_%1").arg(i));
        connect(cmdPaste_[i], &QPushButton::clicked, this, [this, i] { S_Paste(i); });
    }
    cmdPaste_[0]->setToolTip(QStringLiteral("選択されているオブジェクト名を貼り付けます"));
    cmdPaste_[1]->setToolTip(QStringLiteral("選択されているカラム名を貼り付けます"));
    chkSysTBL_ = new QCheckBox(QStringLiteral("システムオブジェクトも表示"), this);
    chkSysTBL_->setObjectName(QStringLiteral("chkSysTBL"));
    chkSysTBL_->setToolTip(QStringLiteral("システムオブジェクトも表示する場合はチェックを入れる"));
    auto* exit = new QPushButton(QStringLiteral("閉じる(&X)"), this);
    exit->setObjectName(QStringLiteral("cmdExit"));
    exit->setToolTip(QStringLiteral("この画面を閉じます(Alt+X)"));

    grid->addWidget(makeLabel(this, 3, "ユーザ"), 0, 0);
    grid->addWidget(cboUser_, 0, 1);
    grid->addWidget(makeLabel(this, 0, "オブジェクト種類"), 1, 0);
    grid->addWidget(cboKind_, 1, 1);
    grid->addWidget(makeLabel(this, 1, "オブジェクト"), 2, 0);
    grid->addWidget(cboObject_, 2, 1);
    grid->addWidget(cmdPaste_[0], 2, 2);
    grid->addWidget(makeLabel(this, 2, "カラム"), 3, 0);
    grid->addWidget(cboColumn_, 3, 1);
    grid->addWidget(cmdPaste_[1], 3, 2);
    grid->addWidget(chkSysTBL_, 4, 0, 1, 2);
    grid->addWidget(exit, 4, 2);
    grid->setColumnStretch(1, 1);

    // activated fires only on a user's choice, not on setCurrentIndex from code, so S_ShowForm and
    // S_FillObjects call the fill functions themselves.
    connect(cboKind_, &QComboBox::activated, this, &frmTextCopy::S_FillObjects);
    connect(cboUser_, &QComboBox::activated, this, &frmTextCopy::S_FillObjects);
    connect(chkSysTBL_, &QCheckBox::clicked, this, &frmTextCopy::S_FillObjects);
    connect(cboObject_, &QComboBox::activated, this, &frmTextCopy::S_FillColumns);
    connect(exit, &QPushButton::clicked, this, &QWidget::close);
}

void frmTextCopy::S_ShowForm(QPlainTextEdit* txtRef) {
    txtRef_ = txtRef;
    S_FillUsers(cboUser_);
    cboKind_->clear();
    // The kind list is rebuilt on every showing, which puts the choice back to tables.
    for (const char* k : {"テーブル", "ビュー", "インデックス", "制約", "プロシージャ"}) cboKind_->addItem(QString::fromUtf8(k));
    cboKind_->setCurrentIndex(kTable);
    S_FillObjects();
    if (!placed_) {
        // First opening: beside the middle of the SQL screen rather than the screen's corner.
        placed_ = true;
        adjustSize();
        if (QWidget* owner = parentWidget()) {
            QRect r(QPoint(0, 0), size());
            r.moveCenter(owner->window()->frameGeometry().center());
            move(r.topLeft());
        }
    }
    clsForm().F_SetFormTop(this, 0);
}

void frmTextCopy::S_FillObjects() {
    // The entry 全ユーザ stands for every owner and is passed on as "*".
    const QString owner = cboUser_->currentText() == QStringLiteral("全ユーザ") ? QStringLiteral("*")
                                                                                 : cboUser_->currentText();
    const bool showSystem = chkSysTBL_->isChecked();
    const int kind = cboKind_->currentIndex();
    cboObject_->clear();
    cboColumn_->clear();
    switch (kind) {
        case kTable: S_ListTables(cboObject_, true, owner, showSystem); break;
        case kView: S_ListViews(cboObject_, true, owner, showSystem); break;
        case kIndex: S_ListIndexes(cboObject_, owner, showSystem); break;
        case kConstraint: S_ListConstraints(cboObject_, owner, showSystem); break;
        case kProcedure: S_ListProcedures(cboObject_, owner); break;
        default: break;
    }
    // Index and constraint lines carry flags and tables too; only their names are pasted.
    const int nameField = kind == kIndex ? 0 : kind == kConstraint ? 1 : -1;
    if (nameField >= 0)
        for (int i = 0; i < cboObject_->count(); ++i)
            cboObject_->setItemText(i, cboObject_->itemText(i).section(QLatin1Char('\t'), nameField, nameField).trimmed());
    // Only a non-empty list gets a selection and columns; an empty one leaves the column list
    // cleared.
    if (cboObject_->count() > 0) {
        cboObject_->setCurrentIndex(0);
        S_FillColumns();
    }
    const bool hasColumns = kind == kTable || kind == kView;
    cboColumn_->setEnabled(hasColumns);
    cmdPaste_[1]->setEnabled(hasColumns);
}

void frmTextCopy::S_FillColumns() {
    const int kind = cboKind_->currentIndex();
    // Other kinds have no columns; S_FillObjects has already cleared their column list and
    // disabled it.
    if (kind != kTable && kind != kView) return;
    cboColumn_->clear();
    if (cboObject_->currentText().isEmpty()) return;
    S_AddColumnNames(cboObject_->currentText(), cboColumn_);
    if (cboColumn_->count() > 0) cboColumn_->setCurrentIndex(0);
}

void frmTextCopy::S_Paste(int index) {
    QComboBox* source = index == 0 ? cboObject_ : cboColumn_;
    // With no editor given yet, or an empty list, nothing is pasted.
    if (!txtRef_ || source->count() == 0) return;
    QTextCursor cursor = txtRef_->textCursor();
    // Inserted at the start of the selection; the selected text stays and follows the name.
    const int start = cursor.selectionStart();
    // Collapsing the cursor to the selection's start keeps insertText from replacing the
    // selection. The cursor set back on the editor ends right after the inserted name.
    cursor.setPosition(start);
    cursor.insertText(source->currentText());
    txtRef_->setTextCursor(cursor);
}

void frmTextCopy::closeEvent(QCloseEvent* event) {
    // Called with 1 on closing, as with 0 on showing.
    clsForm().F_SetFormTop(this, 1);
    hide();
    event->accept();
}

}  // namespace quarnel
