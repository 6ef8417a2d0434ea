// The data search screen's work on its rows: counting and searching, the list's events, the
// record editor's hand-over, copying a row and the condition files.
#include <QApplication>
#include <QClipboard>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include "catalog/table_def_types.h"
#include "core/app_state.h"
#include "core/sql_log.h"
#include "data/frm_master_a.h"
#include "data/frm_master_b.h"
#include "data/search_list_fill.h"
#include "data/search_sql.h"
#include "data/where_file.h"
#include "jet/common/cancellation.h"
#include "ui/cls_list_view_ex.h"
#include "ui/error_box.h"
#include "ui/message_service.h"

namespace quarnel {

namespace {

// The CRLF line end: it is appended to a copied row, and in loaded condition text it is turned
// back into the LF that the box holds.
const QString kCrLf = QStringLiteral("\r\n");
// The place name sent with every trace and SQL text this file writes to the log.
const QString kPlace = QStringLiteral("データ編集前画面");
// The warning that requireSelectedRow shows when the list has no rows at all.
const QString kSearchFirst = QStringLiteral("先に検索を実行して下さい！");
// The window answers the user at least this often while a fill runs.
constexpr qint64 kEventIntervalMs = 40;

QString appTitle() { return appState().gAppTitle; }

// Builds the position shown in the display, e.g. (3, 120) gives "3 / 120"; during a fill the index
// is 0 and the count is the number of rows read so far.
QString positionText(int index, int count) { return QString::number(index) + QStringLiteral(" / ") + QString::number(count); }

}  // namespace

bool frmMasterA::F_BuildSearchSQL() {
    // The condition text is used only while its label is enabled; otherwise the statements cover
    // the whole object.
    const bool useCondition = lblWhere_->isEnabled();
    const QString orderBy = chkOrderBy_->isChecked() ? appState().gOrderByPK : QString();
    const SearchStatements statements =
        F_BuildSearchStatements(tableName_, useCondition ? conditionText() : QString(), orderBy);
    searchSQL_ = statements.search;
    countSQL_ = statements.count;
    S_WriteTrace(countSQL_, kPlace);
    // The count runs before any rows are fetched, and its verdict decides whether the fetch
    // happens: a failed count gives -1, which yields Failed with the error already shown.
    const CountVerdict verdict = F_CountVerdict(countRows());
    switch (verdict) {
        case CountVerdict::Failed: return false;
        case CountVerdict::NoRows:
            MessageService::instance().information(this, QStringLiteral("データがありませんでした。"), appTitle());
            return false;
        case CountVerdict::Fetch: return true;
        case CountVerdict::AskOver1000:
        case CountVerdict::AskOver10000:
            // For the big-count verdicts, the user's yes or no is the result, so a no ends the
            // search with the list left empty.
            return MessageService::instance().askYesNo(this, F_CountQuestion(verdict), appTitle(), false);
    }
    // Reached only for a verdict outside the listed cases.
    return false;
}

int frmMasterA::countRows() {
    const jet::Result<int> count = F_CountRows(countSQL_, appState().gConnectString);
    if (count.isOk()) return *count;
    // A cancelled count returns -1 like an error but shows no box.
    if (jet::isCancelled(count.error())) return -1;  // stopped by the user: nothing to report
    ShowErrorWarning(this, count.error().number, QString::fromStdString(count.error().description), appTitle());
    return -1;
}

void frmMasterA::S_Search() {
    // fillList lets events through, so a second click could re-enter here mid-fill; that call is
    // ignored.
    if (searching_) return;
    // The list is cleared and the mode buttons locked before the statements are built, so a
    // refused or failed count leaves an empty list with only mode 0 available.
    list_->ListItemsClear();
    setDisplay(QStringLiteral("0 / 0"));
    S_LockModeButton();
    if (!F_BuildSearchSQL()) return;
    S_WriteTrace(searchSQL_, kPlace);
    // With no table name nothing is fetched, and the count below is 0.
    if (!tableName_.isEmpty()) fillList();
    const int count = list_->ListItemsCount();
    if (count == 0) {
        setDisplay(QStringLiteral("0 / 0"));
        // When the user stopped the fill, no message is shown; abandon_ is still set here and is
        // only reset below.
        if (!abandon_)
            MessageService::instance().information(this, QStringLiteral("データがありませんでした。"), appTitle());
    } else {
        list_->ListView_AutoHeaderSize();
        setDisplay(positionText(1, count));
        list_->LV_SetIndex(0);
        list_->LV_SetFocus();
    }
    S_LockModeButton();
    abandon_ = false;
    // A close that was held back during the fill is carried out now that the fill is over.
    if (closeAfterSearch_) close();
}

// Events are let through between batches of rows so the window stays alive: the stop button,
// Esc and closing the window end the fill; every other command waits until it is over.
void frmMasterA::fillList() {
    // While searching_ is set, the other commands return at once, because they would otherwise run
    // from inside processEvents.
    searching_ = true;
    abandon_ = false;
    cmdStop_->setVisible(true);
    QElapsedTimer sinceEvents;
    sinceEvents.start();
    FillRequest request;
    request.sql = searchSQL_;
    request.connectString = appState().gConnectString;
    request.columns = &appState().gColumns;
    request.rowLimit = kListRowLimit;
    bool firstBatch = true;
    // Called with the rows read so far. The first call always lets events through, and later calls
    // do so at most every 40 ms; returning false ends the fill.
    request.keepGoing = [this, &sinceEvents, &firstBatch](int rows) {
        if (firstBatch || sinceEvents.elapsed() >= kEventIntervalMs) {
            firstBatch = false;
            setDisplay(positionText(0, rows));
            // Here the stop button, Esc or closing the window can run and set abandon_, which is
            // read on the next line.
            QApplication::processEvents();
            sinceEvents.restart();
        }
        return !abandon_;
    };
    const FillOutcome outcome = S_FillDataList(*list_, request);
    cmdStop_->setVisible(false);
    searching_ = false;
    if (outcome.error) {
        const QString number = QString::number(outcome.error->number);
        const QString description = QString::fromStdString(outcome.error->description);
        ShowErrorWarning(this, outcome.error->number, description, appTitle());
        // The error is both shown and logged, with its number turned into text for the log.
        S_WriteErrorLog(number, description);
    }
}

void frmMasterA::S_AbandonSearch() {
    // Only raises the flag; the fill notices it at its next keepGoing call.
    if (searching_) abandon_ = true;
}

void frmMasterA::S_ClearList() {
    if (searching_) return;
    // With gOptNoMsg set, the list is cleared without asking.
    if (!appState().gOptNoMsg &&
        !MessageService::instance().askYesNo(this, QStringLiteral("一覧をクリアしても良いですか？"), appTitle(), false))
        return;
    list_->ListItemsClear();
    S_LockModeButton();
    setDisplay(QStringLiteral("0 / 0"));
}

void frmMasterA::showPosition() {
    const int count = list_->ListItemsCount();
    const int selected = list_->ListItemsSelectIndex();
    // With no selection, the display keeps its previous text.
    if (count > 0 && selected >= 0) setDisplay(positionText(selected + 1, count));
}

// One toggle for the whole list: the first click sorts ascending, the next descending, whichever
// column they are on. Columns that are neither text, date nor number keep their order.
void frmMasterA::sortByColumn(int column) {
    if (searching_) return;
    const AppState& s = appState();
    const int kind = column >= 0 && column <= s.gColumnCount ? s.gColumns[static_cast<size_t>(column)].Kind : 0;
    // The toggle flips the one stored order whatever the column: a stored 1 gives key 0 and stores
    // 0, and the next click gives key 1 and stores 1. It flips even when the column is not sorted.
    const int sortKey = list_->SortOrder() == 1 ? 0 : 1;
    list_->setSortOrder(sortKey == 0 ? 0 : 1);
    int sortType = -1;
    if (kind == kKindText) sortType = clsListViewEX::SortText;
    if (kind == kKindDateTime) sortType = clsListViewEX::SortDate;
    if (kind == kKindNumber) sortType = clsListViewEX::SortNumber;
    if (sortType >= 0) list_->ListView_SortItem(column, sortKey, sortType);
    // Sorting can move the selected row, so its position is shown again.
    setDisplay(positionText(list_->ListItemsSelectIndex() + 1, list_->ListItemsCount()));
}

QString frmMasterA::F_RowText(int row) const {
    QStringList cells;
    // The bound is inclusive, so a row yields gColumnCount + 1 cells.
    for (int c = 0; c <= appState().gColumnCount; ++c) cells << list_->ListItemsText(row, c);
    return cells.join(QLatin1Char('\t'));
}

QString frmMasterA::F_EditorRowData() const {
    QString data = F_RowText(list_->ListItemsSelectIndex());
    // Line breaks inside cells are dropped so the data handed to the editor stays one line.
    data.remove(QLatin1Char('\r'));
    data.remove(QLatin1Char('\n'));
    return data;
}

bool frmMasterA::requireSelectedRow(const QString& noSelectionText) {
    if (list_->ListItemsCount() == 0) {
        MessageService::instance().warning(this, kSearchFirst, appTitle());
        cmdSearchA_[0]->setFocus();
        return false;
    }
    if (list_->ListItemsSelectIndex() < 0) {
        MessageService::instance().warning(this, noSelectionText, appTitle());
        return false;
    }
    return true;
}

void frmMasterA::S_OpenEditor(int mode) {
    // Modes outside 0..kModeCount-1 are ignored.
    if (searching_ || mode < 0 || mode >= kModeCount) return;
    QString rowData;
    // Mode 0 needs no row, so it hands over empty row data.
    if (mode > 0) {
        if (!requireSelectedRow(QStringLiteral("下のリストから行を選択して下さい！"))) return;
        rowData = F_EditorRowData();
    }
    // This screen is hidden before the editor is shown over it.
    hide();
    loadEditor()->S_ShowForm(tableName_, mode, rowData, hasUnsupported_);
}

void frmMasterA::S_CopyRow() {
    if (searching_) return;
    if (!requireSelectedRow(QStringLiteral("リストから行を選択して下さい！"))) return;
    QGuiApplication::clipboard()->setText(F_RowText(list_->ListItemsSelectIndex()) + kCrLf);
}

void frmMasterA::S_EditDataADD(const QString& strData) {
    const QStringList parts = strData.split(QLatin1Char('\t'));
    // parts.value gives an empty string for a missing field, so a short strData fills the
    // remaining cells with empty text.
    const int row = list_->ListItemsAdd(-1, QString(), parts.value(0));
    for (int c = 1; c <= appState().gColumnCount; ++c) list_->ListItemsAddSubItem(row, c, parts.value(c));
    const int count = list_->ListItemsCount();
    // The new row is the last one, e.g. with 5 rows the display shows "5 / 5" and index 4 is
    // selected.
    setDisplay(positionText(count, count));
    list_->LV_SetIndex(count - 1);
}

void frmMasterA::S_EditDataUPD(const QString& strData) {
    const QStringList parts = strData.split(QLatin1Char('\t'));
    const int row = list_->ListItemsSelectIndex();
    // With no selected row, nothing is updated.
    if (row < 0) return;
    for (int c = 0; c <= appState().gColumnCount; ++c) list_->ListView_SetItemText(row, c, parts.value(c));
}

void frmMasterA::S_EditDataDEL() {
    const int row = list_->ListItemsSelectIndex();
    if (row < 0) return;
    list_->ListItemsRemove(row);
    const int count = list_->ListItemsCount();
    if (count == 0) {
        setDisplay(QStringLiteral("0 / 0"));
        return;
    }
    // The row that moved up into the gap is selected, or the new last row if the last one was
    // removed. E.g. removing index 4 of 5 selects index 3, and removing index 1 of 5 keeps index
    // 1.
    const int next = row < count ? row : count - 1;
    list_->LV_SetIndex(next);
    setDisplay(positionText(next + 1, count));
}

void frmMasterA::S_SaveWhere() {
    if (searching_) return;
    // A box that is empty or holds only whitespace is not saved, and no message is shown.
    if (txtSQL_->toPlainText().trimmed().isEmpty()) return;
    const QString error = F_SaveWhereFile(whereFilePath_, conditionText());
    // A non-empty returned text is the failure message.
    if (!error.isEmpty()) {
        MessageService::instance().warning(this, error, appTitle());
        return;
    }
    if (!appState().gOptNoMsg) MessageService::instance().information(this, QStringLiteral("保存しました。"), appTitle());
}

void frmMasterA::S_LoadWhere() {
    if (searching_) return;
    QString text = F_LoadWhereFile(whereFilePath_);
    // The file's CRLF line ends become the LF the box uses.
    txtSQL_->setPlainText(text.replace(kCrLf, QStringLiteral("\n")));
}

void frmMasterA::S_ClearWhere() {
    if (searching_) return;
    txtSQL_->clear();
}

}  // namespace quarnel
