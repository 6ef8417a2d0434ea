// The record editor's work on its row: reading it back from the file into the fields, the checks
// before execution, and the statement that adds, changes or deletes it.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "catalog/table_def_types.h"
#include "core/app_state.h"
#include "core/sql_exec.h"
#include "core/sql_log.h"
#include "data/frm_master_a.h"
#include "data/frm_master_b.h"
#include "data/record_reader.h"
#include "ui/message_service.h"

namespace quarnel {

namespace {

// The screen name passed with every statement written to the trace.
const QString kPlace = QStringLiteral("データ編集画面");

QString appTitle() { return appState().gAppTitle; }

}  // namespace

// The row as the database holds it now, found by the key cells of the list row.
bool frmMasterB::loadRecord(const QString& strData) {
    // The rebuild SQL is made from the list row's cells; an empty statement means the row could
    // not be identified.
    const RecordTable table = F_LoadedRecordTable(tableName_);
    const QString sql = F_RereadSQL(table, strData);
    if (sql.isEmpty()) {
        MessageService::instance().warning(this, QStringLiteral("データの取得に失敗しました。"), appTitle());
        return false;
    }
    S_WriteTrace(sql, kPlace);
    const RecordRead read = F_ReadRecord(sql, appState().gConnectString, table.columns);
    // An empty text means no row was read; the reader's own warning text is shown.
    if (read.text.isEmpty()) {
        MessageService::instance().warning(this, read.warning, appTitle());
        return false;
    }
    const RecordText record = F_SplitRecordText(read.text);
    // The filling_ flag keeps the changes made here from marking fields as changed.
    filling_ = true;
    for (int i = 0; i < rowCount(); ++i) {
        const FieldRow& row = rows_[static_cast<size_t>(i)];
        // A NULL marker ticks the toggle and empties the text; any other cell is taken from values
        // at the same index, with a missing index giving an empty string.
        if (record.markers.value(i) == QLatin1String("NULL")) {
            row.text->clear();
            row.nullBox->setChecked(true);
            row.nullBox->setText(QStringLiteral("NULL"));
            continue;
        }
        QString value = record.values.value(i);
        // Numbers get commas only when the option is on, and yes/no values are turned into the
        // field's text form.
        if (column(i).Kind == kKindNumber && appState().gOptComma) value = F_CommaNumberText(value);
        if (column(i).Kind == kKindYesNo) value = F_YesNoFieldText(value);
        row.text->setText(value);
        row.nullBox->setChecked(false);
        row.nullBox->setText(QString());
    }
    filling_ = false;
    // Delete and view mode disable every control again after filling.
    if (mode_ == ModeDelete || mode_ == ModeView)
        for (const FieldRow& row : rows_) {
            row.label->setEnabled(false);
            row.nullBox->setEnabled(false);
            row.text->setEnabled(false);
        }
    if (mode_ == ModeUpdate) {
        // The update's WHERE is built from the field texts as just loaded, before any edit, so it
        // names the row as read. changed_ is then cleared so only later edits count.
        storedWhere_ = F_MakeWhere(table, fieldValues());
        std::fill(changed_.begin(), changed_.end(), false);
    }
    return true;
}

void frmMasterB::focusField(int i) {
    QLineEdit* text = rows_[static_cast<size_t>(i)].text;
    if (text->isEnabled() && text->isVisible()) text->setFocus();
}

// IsPK is a number; any value other than zero marks a key column.
bool frmMasterB::isKeyColumn(int i) const { return column(i).IsPK != 0; }

bool frmMasterB::checkFields() {
    MessageService& messages = MessageService::instance();
    for (int i = 0; i < rowCount(); ++i) {
        const ColumnInfo& c = column(i);
        const FieldRow& row = rows_[static_cast<size_t>(i)];
        const bool isNull = row.nullBox->isChecked();
        const QString trimmed = row.text->text().trimmed();
        // An empty or blank field fails unless the column is nullable and its NULL box is ticked.
        if ((!c.IsNullable || !isNull) && trimmed.isEmpty()) {
            messages.warning(this, c.Name + QStringLiteral(" の値を正しく入力して下さい！"), appTitle());
            focusField(i);
            return false;
        }
        // The value check sees the untrimmed text, and NULL fields skip it.
        if (!isNull && !F_CheckValue(row.text->text(), c.Kind)) {
            focusField(i);
            return false;
        }
        // Key columns may be neither blank nor NULL, even when the column is marked nullable.
        if (isKeyColumn(i)) {
            if (trimmed.isEmpty()) {
                messages.warning(this, c.Name + QStringLiteral(" はプライマリーキーなので正しく入力して下さい。"), appTitle());
                focusField(i);
                return false;
            }
            if (isNull) {
                messages.warning(this, c.Name + QStringLiteral(" はプライマリーキーなので NULL にはできません。"),
                                 appTitle());
                focusField(i);
                return false;
            }
        }
    }
    return true;
}

std::vector<FieldValue> frmMasterB::fieldValues() const {
    std::vector<FieldValue> values;
    // One entry per row in row order: the text as shown and whether NULL is ticked.
    for (const FieldRow& row : rows_) values.push_back({row.text->text(), row.nullBox->isChecked()});
    return values;
}

QString frmMasterB::listRowText() const {
    QStringList cells;
    // Cells are tab-joined in column order, with NULL for ticked rows; the search screen uses this
    // text to update its list row.
    for (const FieldRow& row : rows_) cells << (row.nullBox->isChecked() ? QStringLiteral("NULL") : row.text->text());
    return cells.join(QLatin1Char('\t'));
}

void frmMasterB::S_Execute() {
    // Guards direct calls as well as the button: nothing runs in view mode or while the button is
    // off.
    if (mode_ == ModeView || !cmdExe_->isEnabled()) return;
    MessageService& messages = MessageService::instance();
    const AppState& s = appState();
    if (mode_ == ModeUpdate) {
        bool anyChange = false;
        // Update mode needs a change to a non-key column; key columns are disabled there, so any
        // change to them is ignored.
        for (int i = 0; i < rowCount(); ++i) anyChange = anyChange || (changed_[static_cast<size_t>(i)] && !isKeyColumn(i));
        if (!anyChange) {
            messages.warning(this, QStringLiteral("変更された箇所がありません！"), appTitle());
            return;
        }
    }
    // The confirmation comes before the field checks, and the no-message option skips both it and
    // the completion message.
    if (!s.gOptNoMsg) {
        const QString question = mode_ == ModeUpdate   ? QStringLiteral("このデータを修正登録しても良いですか？")
                                 : mode_ == ModeDelete ? QStringLiteral("このデータを削除しても良いですか？")
                                                       : QStringLiteral("このデータを新規登録しても良いですか？");
        if (!messages.askOkCancel(this, question, appTitle())) return;
    }
    if (!checkFields()) return;

    const RecordTable table = F_LoadedRecordTable(tableName_);
    const std::vector<FieldValue> values = fieldValues();
    // The statement is stored before it runs, so lastStatement keeps it even when execution fails.
    lastStatement_ = mode_ == ModeUpdate   ? F_UpdateSQL(table, values, changed_, storedWhere_)
                     : mode_ == ModeDelete ? F_DeleteSQL(table, values)
                                           : F_InsertSQL(table, values);
    S_WriteTrace(lastStatement_, kPlace);
    QString errorText;
    int32_t affected = 0;
    // On failure the editor stays open with its values; errorText is not shown here.
    if (!F_ExecSQL(lastStatement_, errorText, false, affected)) return;

    if (!s.gOptNoMsg)
        messages.information(this,
                             mode_ == ModeUpdate   ? QStringLiteral("修正登録完了")
                             : mode_ == ModeDelete ? QStringLiteral("削除完了")
                                                   : QStringLiteral("新規登録完了"),
                             appTitle());
    // The search screen's list is updated by mode and its mode button locked, then the editor goes
    // back to it.
    if (search_) {
        if (mode_ == ModeUpdate)
            search_->S_EditDataUPD(listRowText());
        else if (mode_ == ModeDelete)
            search_->S_EditDataDEL();
        else
            search_->S_EditDataADD(listRowText());
        search_->S_LockModeButton();
    }
    S_Return();
}

void frmMasterB::S_ClearFields() {
    for (int i = 0; i < rowCount(); ++i) {
        // Update mode keeps key columns, which identify the row.
        if (mode_ == ModeUpdate && isKeyColumn(i)) continue;
        const FieldRow& row = rows_[static_cast<size_t>(i)];
        // filling_ is not set here, so every field whose text is cleared is marked as changed
        // through textChanged.
        row.nullBox->setChecked(false);
        row.text->clear();
    }
}

}  // namespace quarnel
