// The table designer's column list: new, changed, deleted and moved rows, rows from and to the
// column dictionary, and the rows of a cloned table.
#include <algorithm>
#include <span>

#include "catalog/table_def_types.h"
#include "core/app_state.h"
#include "designers/column_dictionary.h"
#include "designers/dictionary_list.h"
#include "designers/frm_column.h"
#include "designers/frm_create_tbl.h"
#include "designers/frm_dic_list.h"
#include "ui/cls_list_view_ex.h"
#include "ui/message_service.h"

namespace quarnel {

namespace {

const QString kTextLabel = QStringLiteral("テキスト型");

bool sameName(const QString& a, const QString& b) {
    return F_TrimBlanks(a).compare(F_TrimBlanks(b), Qt::CaseInsensitive) == 0;
}

}  // namespace

std::vector<ColumnSpec> frmCreateTBL::F_Rows() const { return F_DictionaryRows(*list_); }

bool frmCreateTBL::selectedRow(int& row) const {
    row = list_->ListItemsSelectIndex();
    return row >= 0 && row < list_->ListItemsCount();
}

bool frmCreateTBL::nameIsFree(const QString& name, int exceptRow) {
    for (int row = 0; row < list_->ListItemsCount(); ++row) {
        if (row != exceptRow && sameName(list_->ListItemsText(row, 0), name)) {
            warn(QStringLiteral("既に同名のカラムが設定されています！"));
            return false;
        }
    }
    return true;
}

void frmCreateTBL::appendRow(const ColumnSpec& spec) {
    ColumnSpec row = spec;
    row.NotNullMark = F_GetMark(spec.NotNullMark, kNullMark);
    row.UniqueMark = F_GetMark(spec.UniqueMark, kUniqueMark);
    const int index = list_->ListItemsAdd(-1, QString(), row.Name);
    S_SetDictionaryRow(*list_, index, row);
}

// A column from the column dialog or the dictionary picker: anything but six fields is no column.
void frmCreateTBL::addFromText(const QString& text) {
    if (text.isEmpty()) return;
    const std::optional<ColumnSpec> spec = ColumnSpec::parse(text);
    if (!spec || !nameIsFree(spec->Name, -1)) return;
    appendRow(*spec);
}

void frmCreateTBL::S_ColumnNew() { addFromText(frmColumn::F_ShowForm(QString(), this)); }

void frmCreateTBL::S_ColumnFromDictionary() { addFromText(frmDicList::F_ShowForm(this)); }

void frmCreateTBL::S_ColumnChange() {
    int row = 0;
    if (!selectedRow(row)) return;
    QStringList cells;
    for (int c = 0; c < kColumnSpecFields; ++c) cells << list_->ListItemsText(row, c);
    const QString before = cells.join(QLatin1Char('\t'));
    const QString after = frmColumn::F_ShowForm(before, this);
    if (after.isEmpty() || after == before) return;
    const std::optional<ColumnSpec> spec = ColumnSpec::parse(after);
    if (!spec || !nameIsFree(spec->Name, row)) return;
    S_SetDictionaryRow(*list_, row, *spec);
}

void frmCreateTBL::S_ColumnDelete() {
    int row = 0;
    if (!selectedRow(row)) return;
    list_->ListItemsRemove(row);
    const int count = list_->ListItemsCount();
    if (count > 0) list_->LV_SetIndex(std::min(row, count - 1));
}

void frmCreateTBL::S_ColumnMove(int direction) {
    int row = 0;
    if (!selectedRow(row)) return;
    const int other = direction == kUp ? row - 1 : row + 1;
    if (other < 0 || other >= list_->ListItemsCount()) return;
    const ColumnSpec moving = F_DictionaryRow(*list_, row);
    const ColumnSpec staying = F_DictionaryRow(*list_, other);
    list_->setAutoRedraw(false);
    S_SetDictionaryRow(*list_, row, staying);
    S_SetDictionaryRow(*list_, other, moving);
    list_->setAutoRedraw(true);
    list_->LV_SetIndex(other);
}

// A missing dictionary is made by the append, as column information does it.
void frmCreateTBL::S_ColumnToDictionary() {
    int row = 0;
    if (!selectedRow(row)) return;
    const AppState& s = appState();
    const ColumnSpec entry = F_DictionaryRow(*list_, row);
    if (F_DictionaryHasName(F_ReadDictionaryNames(s.gDicPath), entry.Name)) {
        warn(QStringLiteral("既に登録済みです！"));
        return;
    }
    const QString error = F_AppendToDictionary(s.gDicPath, F_DictionaryLine(entry));
    MessageService::instance().information(this, error.isEmpty() ? QStringLiteral("辞書へ登録しました。") : error,
                                           s.gAppTitle);
}

void frmCreateTBL::S_TableClone() {
    const AppState& s = appState();
    const auto count = static_cast<size_t>(std::max(0, s.gColumnCount + 1));
    list_->setAutoRedraw(false);
    for (const ColumnInfo& c : std::span<const ColumnInfo>(s.gColumns.data(), std::min(count, s.gColumns.size()))) {
        ColumnSpec spec;
        spec.Name = c.Name;
        spec.TypeLabel = F_TypeName(c.ADOType, false);
        spec.Size = spec.TypeLabel == kTextLabel ? QString::number(c.DefinedSize) : QStringLiteral("0");
        spec.NotNullMark = c.IsNullable == -1 ? QString() : kNotNullMark;
        // Access keeps a default as typed in its own designer, often as "=expression"; a DEFAULT
        // clause takes the expression alone.
        spec.DefaultText = c.DefaultValue.startsWith(QLatin1Char('=')) ? c.DefaultValue.mid(1) : c.DefaultValue;
        const int index = list_->ListItemsAdd(-1, QString(), spec.Name);
        S_SetDictionaryRow(*list_, index, spec);
    }
    list_->setAutoRedraw(true);
}

}  // namespace quarnel
