#include "designers/frm_alter.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QShortcut>
#include <QVBoxLayout>

#include <algorithm>

#include "catalog/table_def.h"
#include "core/app_state.h"
#include "core/identifiers.h"
#include "core/sql_exec.h"
#include "core/sql_log.h"
#include "designers/column_spec.h"
#include "designers/frm_column.h"
#include "designers/frm_dic_list.h"
#include "designers/paste_label.h"
#include "designers/table_design_sql.h"
#include "ui/cls_list_view_ex.h"
#include "ui/message_service.h"
#include "ui/named_button.h"
#include "util/cls_string.h"

namespace quarnel {

namespace {

const QString kAdded = QStringLiteral("追加");
const QString kDropped = QStringLiteral("削除");
constexpr int kConstraintNameBytes = 30;

enum Align { kLeft = 0, kRight = 1, kCentre = 2 };
struct ListColumn {
    const char* header;
    int width;
    int align;
};
constexpr ListColumn kColumns[frmAlter::kCellCount] = {
    {"変更", 45, kCentre},    {"カラム名", 170, kLeft}, {"データ型", 150, kLeft}, {"サイズ", 80, kRight},
    {"主キー", 50, kCentre},  {"NULL", 45, kCentre},    {"DEFAULT", 100, kCentre}, {"一意", 45, kCentre},
    {"外部", 100, kLeft},
};
// Where the six fields of a ColumnSpec stand in a row.
constexpr int kSpecCells[kColumnSpecFields] = {frmAlter::kName, frmAlter::kType,    frmAlter::kSize,
                                               frmAlter::kNull, frmAlter::kDefault, frmAlter::kUnique};

const char* const kPasteTemplates[4] = {
    "ADD CONSTRAINT PK_制約名称 PRIMARY KEY (カラム名)",
    "ADD CONSTRAINT FK_制約名称 FOREIGN KEY (カラム名) REFERENCES テーブル名(カラム名)",
    "ADD CONSTRAINT UQ_制約名称 UNIQUE (カラム名)",
    "ADD CONSTRAINT CK_制約名称 CHECK (カラム名 > 0)",
};

QPushButton* button(QWidget* parent, const QString& name, const char* text, const char* tip) {
    return makeNamedButton(parent, name, QString::fromUtf8(text), QString::fromUtf8(tip));
}

bool sameName(const QString& a, const QString& b) {
    return F_TrimBlanks(a).compare(F_TrimBlanks(b), Qt::CaseInsensitive) == 0;
}

QString sizeText(const ColumnInfo& c) {
    const QString size = QString::number(c.DefinedSize);
    return c.Scale != 0 ? size + QLatin1Char(',') + QString::number(c.Scale) : size;
}

}  // namespace

frmAlter::frmAlter(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("frmAlter"));
    auto* layout = new QVBoxLayout(this);
    cboMode_ = new QComboBox(this);
    cboMode_->setObjectName(QStringLiteral("cboMode"));
    cboMode_->setToolTip(QStringLiteral("モードを選択して下さい"));
    layout->addWidget(cboMode_);

    // The three modes share one place; only the chosen one is visible.
    auto* frames = new QGridLayout();
    const char* const captions[3] = {"カラム追加・削除", "制約削除", "SQL文実行"};
    QWidget* (frmAlter::*builders[3])() = {&frmAlter::buildColumnMode, &frmAlter::buildConstraintMode,
                                           &frmAlter::buildFreeSqlMode};
    for (int i = 0; i < 3; ++i) {
        fraMode_[i] = new QGroupBox(QString::fromUtf8(captions[i]), this);
        fraMode_[i]->setObjectName(QStringLiteral("fraMode_%1").arg(i));
        auto* inner = new QVBoxLayout(fraMode_[i]);
        inner->addWidget((this->*builders[i])());
        frames->addWidget(fraMode_[i], 0, 0);
    }
    layout->addLayout(frames, 1);

    auto* bottom = new QHBoxLayout();
    bottom->addStretch();
    auto* exit = button(this, QStringLiteral("cmdExit"), "終了(&X)", "前画面に戻ります(Alt+X)");
    bottom->addWidget(exit);
    layout->addLayout(bottom);
    connect(exit, &QPushButton::clicked, this, &QWidget::close);
    connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, this, &QWidget::close);
    connect(cboMode_, &QComboBox::currentIndexChanged, this, &frmAlter::S_SetMode);
    resize(1000, 480);
}

// The list view goes before the widget it lives in.
frmAlter::~frmAlter() { delete list_; }

QWidget* frmAlter::buildColumnMode() {
    auto* page = new QWidget(this);
    auto* grid = new QGridLayout(page);
    grid->setContentsMargins(0, 0, 0, 0);
    auto* picLV = new QWidget(page);
    picLV->setObjectName(QStringLiteral("picLV"));
    picLV->setMinimumSize(640, 300);
    grid->addWidget(picLV, 0, 0);
    list_ = new clsListViewEX(this);
    list_->setTargetPictureBox(picLV);
    list_->setViewStyle(1);
    list_->setGlidLine(true);
    list_->setFullRowSelect(true);
    list_->setSingleSel(true);
    list_->setShowSelAlways(true);
    list_->setNoSortHeader(true);
    list_->Create();
    for (int i = 0; i < kCellCount; ++i)
        list_->ColumnHeaderAdd(i, QString(), kColumns[i].width, QString::fromUtf8(kColumns[i].header), kColumns[i].align);

    const char* const texts[4] = {"カラムの追加(&F)", "追加カラムの変更(&U)", "カラムの削除切り替え(&D)",
                                  "カラム辞書から追加(&A)"};
    const char* const tips[4] = {"カラム定義画面を表示します(Alt+A)", "追加したカラムを変更します(Alt+U)",
                                 "選択カラムの削除・非削除を切り替えます(Alt+D)",
                                 "カラム辞書一覧からカラムを追加します(Alt+A)"};
    void (frmAlter::*actions[4])() = {&frmAlter::S_ColumnAdd, &frmAlter::S_ColumnChange, &frmAlter::S_ToggleDrop,
                                      &frmAlter::S_ColumnFromDictionary};
    auto* side = new QVBoxLayout();
    for (int i = 0; i < 4; ++i) {
        auto* b = button(page, QStringLiteral("cmdColumnEdit_%1").arg(i), texts[i], tips[i]);
        side->addWidget(b);
        connect(b, &QPushButton::clicked, this, actions[i]);
    }
    side->addStretch();
    auto* exe = button(page, QStringLiteral("cmdExe"), "変更内容をデータベースに反映(&E)",
                       "変更内容をデータベースに反映します(Alt+E)");
    side->addWidget(exe);
    grid->addLayout(side, 0, 1);
    grid->setColumnStretch(0, 1);
    connect(exe, &QPushButton::clicked, this, &frmAlter::S_ApplyColumnChanges);
    connect(list_, &clsListViewEX::Click, this, [this] { list_->LV_SetFocus(); });
    connect(list_, &clsListViewEX::DBClick, this, &frmAlter::S_ColumnChange);
    return page;
}

QWidget* frmAlter::buildConstraintMode() {
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    lstConst_ = new QListWidget(page);
    lstConst_->setObjectName(QStringLiteral("lstConst"));
    lstConst_->setToolTip(QStringLiteral("削除する制約を選択して下さい"));
    lstConst_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    layout->addWidget(lstConst_, 1);
    auto* row = new QHBoxLayout();
    chkCascade_ = new QCheckBox(QStringLiteral("CASCADE"), page);
    chkCascade_->setObjectName(QStringLiteral("chkCascade"));
    chkCascade_->setToolTip(QStringLiteral("CASCADE オプションを付ける"));
    auto* drop = button(page, QStringLiteral("cmdDropConst"), "選択制約を削除する(&D)", "選択中の制約を削除します");
    row->addWidget(chkCascade_);
    row->addStretch();
    row->addWidget(drop);
    layout->addLayout(row);
    connect(drop, &QPushButton::clicked, this, &frmAlter::S_DropConstraint);
    return page;
}

QWidget* frmAlter::buildFreeSqlMode() {
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* head = new QHBoxLayout();
    lblOther_ = new QLabel(page);
    lblOther_->setObjectName(QStringLiteral("lblOther"));
    head->addWidget(lblOther_, 1);
    const char* const texts[4] = {"PK", "FK", "UQ", "CK"};
    const char* const tips[4] = {"プライマリーキー制約の構文を貼り付けます", "外部キー制約の構文を貼り付けます",
                                 "ユニークキー制約の構文を貼り付けます", "チェック制約の構文を貼り付けます"};
    for (int i = 0; i < 4; ++i) {
        auto* paste = new PasteLabel(QStringLiteral("lblPaste_%1").arg(i), QString::fromUtf8(texts[i]),
                                     QString::fromUtf8(tips[i]), page);
        head->addWidget(paste);
        connect(paste, &PasteLabel::clicked, this, [this, i] { S_Paste(i); });
    }
    layout->addLayout(head);
    txtSQL_ = new QPlainTextEdit(page);
    txtSQL_->setObjectName(QStringLiteral("txtSQL"));
    txtSQL_->setLineWrapMode(QPlainTextEdit::NoWrap);
    layout->addWidget(txtSQL_, 1);
    auto* row = new QHBoxLayout();
    row->addStretch();
    auto* execute = button(page, QStringLiteral("cmdExecute"), "このSQL文を実行する(&E)", "このSQL文を実行します(Alt+E)");
    row->addWidget(execute);
    layout->addLayout(row);
    connect(execute, &QPushButton::clicked, this, &frmAlter::S_ExecuteFreeSQL);
    return page;
}

frmAlter* frmAlter::S_Open(QWidget* caller, const QString& table) {
    auto* screen = new frmAlter();
    screen->standIn_.take(screen, caller);
    screen->S_ShowForm(table);
    return screen;
}

void frmAlter::S_ShowForm(const QString& strTable) {
    table_ = strTable;
    setWindowTitle(QStringLiteral("テーブル定義変更【") + strTable + QStringLiteral("テーブル】"));
    cboMode_->clear();
    cboMode_->addItems({QStringLiteral("カラム追加・削除モード"), QStringLiteral("制約削除モード"),
                        QStringLiteral("その他 SQL 文実行モード")});
    cboMode_->setCurrentIndex(kColumnMode);
    S_SetMode(kColumnMode);
    lblOther_->setText(QStringLiteral("ALTER TABLE ") + F_QuoteName(strTable) + QLatin1Char(' '));
    loadDefinition();
    fillColumnList();
    fillConstraintList();
    list_->LV_SetIndex(0);
    show();
}

void frmAlter::S_SetMode(int mode) {
    for (int i = 0; i < 3; ++i) fraMode_[i]->setVisible(i == mode);
}

void frmAlter::loadDefinition() {
    appState().gIsTable = true;
    const QString failure = S_LoadTableDef(table_);
    if (!failure.isEmpty()) warn(failure);
}

void frmAlter::fillColumnList() {
    const AppState& s = appState();
    list_->setAutoRedraw(false);
    list_->ListItemsClear();
    const int count = std::min(s.gColumnCount + 1, static_cast<int>(s.gColumns.size()));
    for (int i = 0; i < count; ++i) {
        const ColumnInfo& c = s.gColumns[i];
        const QString cells[kCellCount] = {QString(),
                                           c.Name,
                                           F_TypeName(c.ADOType, false),
                                           sizeText(c),
                                           c.IsPK == -1 ? kUniqueMarkText : QString(),
                                           c.IsNullable == 0 ? kNotNullMark : QString(),
                                           c.DefaultValue,
                                           c.UniqueGroup.isEmpty() ? QString() : kUniqueMarkText,
                                           c.FKTable};
        const int row = list_->ListItemsAdd(-1, QString(), cells[0]);
        for (int cell = 1; cell < kCellCount; ++cell) list_->ListItemsAddSubItem(row, cell, cells[cell]);
    }
    list_->setAutoRedraw(true);
}

void frmAlter::fillConstraintList() {
    const AppState& s = appState();
    lstConst_->clear();
    const int count = std::min(s.gConstraintCount + 1, static_cast<int>(s.gConstraints.size()));
    for (int i = 0; i < count; ++i) {
        const ConstraintInfo& c = s.gConstraints[i];
        const QString name =
            QString::fromStdString(qrnl::clsString().F_AddSpace(c.Name.toStdString(), kConstraintNameBytes, false));
        lstConst_->addItem(c.Type + QLatin1Char('\t') + name + QLatin1Char('\t') + c.Columns);
    }
}

void frmAlter::warn(const QString& text) { MessageService::instance().warning(this, text, appState().gAppTitle); }

bool frmAlter::selectedRow(int& row) const {
    row = list_->ListItemsSelectIndex();
    return row >= 0 && row < list_->ListItemsCount();
}

bool frmAlter::nameIsFree(const QString& name, int exceptRow) {
    for (int row = 0; row < list_->ListItemsCount(); ++row) {
        if (row != exceptRow && sameName(list_->ListItemsText(row, kName), name)) {
            warn(QStringLiteral("既に同名のカラムが設定されています！"));
            return false;
        }
    }
    return true;
}

void frmAlter::addFromText(const QString& text) {
    if (text.isEmpty()) return;
    std::optional<ColumnSpec> spec = ColumnSpec::parse(text);
    if (!spec || !nameIsFree(spec->Name, -1)) return;
    spec->NotNullMark = F_GetMark(spec->NotNullMark, kNullMark);
    spec->UniqueMark = F_GetMark(spec->UniqueMark, kUniqueMark);
    const int row = list_->ListItemsAdd(-1, QString(), kAdded);
    const QStringList fields = spec->cells();
    for (int cell = 1; cell < kCellCount; ++cell) list_->ListItemsAddSubItem(row, cell, QString());
    for (int f = 0; f < kColumnSpecFields; ++f) list_->ListView_SetItemText(row, kSpecCells[f], fields[f]);
}

void frmAlter::S_ColumnAdd() { addFromText(frmColumn::F_ShowForm(QString(), this)); }

void frmAlter::S_ColumnFromDictionary() { addFromText(frmDicList::F_ShowForm(this)); }

// Only a column still to be added can be changed; the others are the table's own.
void frmAlter::S_ColumnChange() {
    int row = 0;
    if (!selectedRow(row) || list_->ListItemsText(row, kMark) != kAdded) return;
    QStringList fields;
    for (int cell : kSpecCells) fields << list_->ListItemsText(row, cell);
    const QString before = fields.join(QLatin1Char('\t'));
    const QString after = frmColumn::F_ShowForm(before, this);
    if (after.isEmpty() || after == before) return;
    const std::optional<ColumnSpec> spec = ColumnSpec::parse(after);
    if (!spec || !nameIsFree(spec->Name, row)) return;
    const QStringList changed = spec->cells();
    for (int f = 0; f < kColumnSpecFields; ++f) list_->ListView_SetItemText(row, kSpecCells[f], changed[f]);
}

void frmAlter::S_ToggleDrop() {
    int row = 0;
    if (!selectedRow(row)) return;
    const QString mark = list_->ListItemsText(row, kMark);
    if (mark == kAdded) {
        if (MessageService::instance().askYesNo(this, QStringLiteral("追加したカラムを削除しても良いですか？"),
                                                appState().gAppTitle, false))
            list_->ListItemsRemove(row);
        return;
    }
    list_->ListView_SetItemText(row, kMark, mark == kDropped ? QString() : kDropped);
}

bool frmAlter::run(const QString& sql) {
    S_WriteTrace(sql, QStringLiteral("テーブル定義変更画面"));
    QString error;
    int32_t affected = 0;
    return F_ExecSQL(sql, error, false, affected);
}

void frmAlter::S_ApplyColumnChanges() {
    int added = 0;
    int dropped = 0;
    const int rows = list_->ListItemsCount();
    for (int row = 0; row < rows; ++row) {
        const QString mark = list_->ListItemsText(row, kMark);
        added += mark == kAdded ? 1 : 0;
        dropped += mark == kDropped ? 1 : 0;
    }
    if (added == 0 && dropped == 0) {
        warn(QStringLiteral("追加・または削除するカラムがありません！"));
        return;
    }
    if (dropped == rows) {
        warn(QStringLiteral("全カラムを削除することはできません！"));
        return;
    }
    // The completion is reported only when every statement went through: a drop that failed has
    // shown its error, and a later addition that works does not make the change complete.
    bool allDone = true;
    for (int row = list_->ListItemsCount() - 1; row >= 0; --row) {
        if (list_->ListItemsText(row, kMark) != kDropped) continue;
        if (!run(F_DropColumnSQL(table_, list_->ListItemsText(row, kName).trimmed()))) {
            allDone = false;
            break;
        }
        list_->ListItemsRemove(row);
    }
    for (int row = 0; row < list_->ListItemsCount(); ++row) {
        if (list_->ListItemsText(row, kMark) != kAdded) continue;
        QStringList fields;
        for (int cell : kSpecCells) fields << list_->ListItemsText(row, cell);
        if (!run(F_AddColumnSQL(table_, ColumnSpec::fromCells(fields)))) {
            allDone = false;
            break;
        }
        list_->ListView_SetItemText(row, kMark, QString());
    }
    if (allDone)
        MessageService::instance().information(this, QStringLiteral("テーブルの変更が完了しました。"),
                                               appState().gAppTitle);
    loadDefinition();
    fillConstraintList();
}

void frmAlter::S_DropConstraint() {
    if (lstConst_->count() == 0) {
        warn(QStringLiteral("制約がありません！"));
        return;
    }
    const int row = lstConst_->currentRow();
    if (row < 0 || !lstConst_->item(row)->isSelected()) {
        warn(QStringLiteral("制約を選択して下さい！"));
        return;
    }
    if (!MessageService::instance().askYesNo(
            this, QStringLiteral("一旦削除すると元には戻せません。\r\nそれでも実行しますか？"), appState().gAppTitle, true))
        return;
    const auto& constraints = appState().gConstraints;
    if (static_cast<size_t>(row) >= constraints.size()) return;
    const QString name = constraints[static_cast<size_t>(row)].Name;
    if (!run(F_DropTableConstraintSQL(table_, name, chkCascade_->isChecked()))) return;
    MessageService::instance().information(this, QStringLiteral("制約を削除しました。"), appState().gAppTitle);
    S_LoadConstraints(table_);
    fillConstraintList();
}

void frmAlter::S_Paste(int index) {
    if (index < 0 || index >= 4) return;
    S_PasteTemplate(txtSQL_, QString::fromUtf8(kPasteTemplates[index]));
}

void frmAlter::S_ExecuteFreeSQL() {
    const QString typed = txtSQL_->toPlainText();
    if (QString(typed).remove(QLatin1Char('\n')).trimmed().isEmpty()) {
        warn(QStringLiteral("SQL文が入力されていません！"));
        return;
    }
    if (!run(lblOther_->text() + QString(typed).replace(QLatin1Char('\n'), QStringLiteral("\r\n")))) return;
    MessageService::instance().information(this, QStringLiteral("SQL文を実行しました。"), appState().gAppTitle);
}

void frmAlter::closeEvent(QCloseEvent* event) {
    standIn_.giveBack();
    event->accept();
}

}  // namespace quarnel
