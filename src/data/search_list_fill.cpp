#include "data/search_list_fill.h"

#include "catalog/table_def_types.h"
#include "jet/ado/recordset.h"
#include "jet/ado/value_text.h"
#include "ui/cls_list_view_ex.h"

namespace quarnel {

namespace {

constexpr int kBatchRows = 64;

int kindOf(const std::vector<ColumnInfo>* columns, int index) {
    if (!columns || index < 0 || index >= static_cast<int>(columns->size())) return kKindText;
    return (*columns)[static_cast<size_t>(index)].Kind;
}

// Resumes painting however the fill ends.
class PaintingSuspended {
public:
    explicit PaintingSuspended(clsListViewEX& list) : list_(list) { list_.setAutoRedraw(false); }
    ~PaintingSuspended() { list_.setAutoRedraw(true); }
    PaintingSuspended(const PaintingSuspended&) = delete;
    PaintingSuspended& operator=(const PaintingSuspended&) = delete;

private:
    clsListViewEX& list_;
};

}  // namespace

QString F_CellText(const jet::Value& value, int kind) {
    if (kind == kKindUnsupported) return QStringLiteral("未対応");
    if (value.isNull()) return QStringLiteral("NULL");
    return QString::fromStdString(jet::ado::valueText(value));
}

jet::Result<int> F_CountRows(const QString& sql, const QString& connectString) {
    jet::ado::Recordset rs;
    rs.cursorLocation = jet::ado::CursorLocation::Client;
    if (jet::Status s = rs.Open(sql.toStdString(), connectString.toStdString(), jet::ado::CursorType::Dynamic,
                                jet::ado::LockType::ReadOnly);
        !s)
        return s.error();
    if (rs.IsEOF() || rs.Fields().Count() == 0) return -1;
    auto first = (*rs.Fields().Item(0))->Value();
    if (!first.isOk()) return first.error();
    const jet::Value& v = **first;
    switch (v.kind()) {
        case jet::ValueKind::Long: return static_cast<int>(v.asLong());
        case jet::ValueKind::Integer: return static_cast<int>(v.asInteger());
        case jet::ValueKind::Byte: return static_cast<int>(v.asByte());
        default: return jet::Error(jet::err::TypeMismatch, "型が一致しません。");
    }
}

FillOutcome S_FillDataList(clsListViewEX& list, const FillRequest& request) {
    FillOutcome outcome;
    jet::ado::Recordset rs;
    rs.cursorLocation = jet::ado::CursorLocation::Client;
    if (jet::Status s = rs.Open(request.sql.toStdString(), request.connectString.toStdString(),
                                jet::ado::CursorType::Dynamic, jet::ado::LockType::ReadOnly);
        !s) {
        outcome.error = s.error();
        return outcome;
    }
    PaintingSuspended quiet(list);
    list.ListItemsClear();
    const int fieldCount = rs.Fields().Count();
    // A kind-0 column shows the same text in every row, so its values are never read.
    std::vector<int> kinds;
    for (int i = 0; i < fieldCount; ++i) kinds.push_back(kindOf(request.columns, i));
    const jet::Value null;
    std::vector<QString> cells(static_cast<size_t>(fieldCount));
    while (!rs.IsEOF()) {
        if (request.rowLimit >= 0 && outcome.rows >= request.rowLimit) {
            outcome.limited = true;
            break;
        }
        for (int i = 0; i < fieldCount; ++i) {
            const int kind = kinds[static_cast<size_t>(i)];
            const jet::Value* value = &null;
            if (kind != kKindUnsupported) {
                auto read = (*rs.Fields().Item(i))->Value();
                if (!read.isOk()) {
                    outcome.error = read.error();
                    break;
                }
                value = *read;
            }
            cells[static_cast<size_t>(i)] = F_CellText(*value, kind);
        }
        if (outcome.error) break;
        const int row = list.ListItemsAdd(-1, QString(), fieldCount > 0 ? cells[0] : QString());
        for (int i = 1; i < fieldCount; ++i) list.ListItemsAddSubItem(row, i, cells[static_cast<size_t>(i)]);
        ++outcome.rows;
        if (jet::Status s = rs.MoveNext(); !s) {
            outcome.error = s.error();
            break;
        }
        if (outcome.rows % kBatchRows == 0 && request.keepGoing && !request.keepGoing(outcome.rows)) {
            outcome.abandoned = true;
            break;
        }
    }
    rs.Close();
    return outcome;
}

}  // namespace quarnel
