#include "output/excel_output.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <chrono>

#include "catalog/table_def_types.h"
#include "core/app_state.h"
#include "core/query_runner.h"
#include "jet/ado/recordset.h"
#include "output/data_export.h"
#include "output/export_loop.h"
#include "sheet/value_cells.h"
#include "ui/cls_prg_bar.h"
#include "ui/error_box.h"
#include "ui/message_service.h"
#include "xls/workbook.h"

namespace quarnel {

namespace {

constexpr auto kPoll = std::chrono::milliseconds(15);
constexpr double kColumnInfoWidths[10] = {4, 15, 17, 5, 5, 6.5, 6.5, 10, 5, 20};

QString appTitle() { return appState().gAppTitle; }

std::vector<int> loadedKinds() {
    const AppState& s = appState();
    std::vector<int> kinds;
    for (int i = 0; i <= s.gColumnCount && i < static_cast<int>(s.gColumns.size()); ++i)
        kinds.push_back(s.gColumns[static_cast<size_t>(i)].Kind);
    return kinds;
}

std::string spoolFolderOf(const QString& path) {
    const QString folder = QFileInfo(path).absolutePath();
    return QFileInfo(folder).isDir() ? folder.toStdString() : std::string();
}

QString errorText(const jet::Error& e) { return ErrorText(e.number, QString::fromStdString(e.description)); }

// Reads a query on the runner's thread into a sheet while this thread waits; no progress, no stop.
jet::Result<ExportOutcome> writeSheetWaiting(const QString& query, xls::Workbook* book, const QString& path,
                                             const SheetLayout& layout) {
    auto outcome = std::make_shared<std::optional<jet::Result<ExportOutcome>>>();
    const std::vector<int> kinds = loadedKinds();
    {
        QueryRunner runner(
            query.toStdString(), appState().gConnectString.toStdString(),
            [=](jet::ado::Recordset& rs, const std::atomic<bool>&) {
                std::atomic<bool> never{false};
                std::atomic<long> rows{0};
                *outcome = F_WriteSheetRows(rs, book, path, layout, kinds, never, rows);
                return (*outcome)->status();
            },
            jet::ado::CursorType::ForwardOnly);
        while (!runner.waitFor(kPoll)) QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        if (jet::Status s = runner.status(); !s.isOk()) return s.error();
    }
    return **outcome;
}

// The ten headings and one row per column of the loaded definition (Excel rows from 1).
xls::Status fillColumnInfoSheet(xls::Workbook& book, xls::Worksheet& ws, bool header, bool border) {
    auto style = [&](uint8_t fill, xls::HorizontalAlignment align) {
        return book.addStyle({.font = {.name = sheet::kSheetFont},
                              .fillColorIndex = fill,
                              .thinBorders = border,
                              .alignment = align});
    };
    auto heading = style(sheet::kHeadingFill, xls::HorizontalAlignment::Center);
    auto plain = style(0, xls::HorizontalAlignment::General);
    auto centred = style(0, xls::HorizontalAlignment::Center);
    for (const auto* r : {&heading, &plain, &centred})
        if (!r->isOk()) return r->error();
    uint32_t row = 0;
    if (header) {
        const char* const headings[10] = {"No", "カラム名", "データ型", "桁数", "小数", "主キー", "NULL", "初期値", "一意", "外部参照"};
        for (uint32_t c = 0; c < 10; ++c) {
            if (auto s = ws.setText(0, c, headings[c], *heading); !s) return s;
            if (auto s = ws.setColumnWidth(c, kColumnInfoWidths[c]); !s) return s;
        }
        row = 1;
    }
    const AppState& st = appState();
    for (int i = 0; i <= st.gColumnCount && i < static_cast<int>(st.gColumns.size()); ++i, ++row) {
        const ColumnInfo& c = st.gColumns[static_cast<size_t>(i)];
        auto text = [&](uint32_t col, const QString& v, xls::StyleId id) { return ws.setText(row, col, v.toStdString(), id); };
        for (const xls::Status& s :
             {ws.setNumber(row, 0, i + 1, *plain), text(1, c.Name, *plain), text(2, F_TypeName(c.ADOType, false), *plain),
              ws.setNumber(row, 3, c.DefinedSize, *plain),
              c.Scale != 0 ? ws.setNumber(row, 4, c.Scale, *plain) : text(4, QString(), *plain),
              text(5, c.IsPK ? QStringLiteral("○") : QString(), *centred),
              text(6, c.IsNullable ? QString() : QStringLiteral("×"), *centred), text(7, c.DefaultValue, *plain),
              text(8, c.UniqueGroup, *plain), text(9, c.FKTable, *plain)})
            if (!s) return s;
    }
    return xls::Status::ok();
}

xls::Result<xls::Workbook> newBook(const std::string& spoolFolder) {
    xls::WorkbookOptions options;
    options.standardFont.name = sheet::kSheetFont;
    options.spoolDirectory = spoolFolder;
    return xls::Workbook::create(options);
}

}  // namespace

jet::Result<ExportOutcome> F_WriteSheetRows(jet::ado::Recordset& rs, xls::Workbook* book, const QString& path,
                                            const SheetLayout& layout, const std::vector<int>& kinds,
                                            const std::atomic<bool>& stop, std::atomic<long>& rowsDone) {
    ExportOutcome outcome;
    if (rs.IsEOF() && layout.emptyMeansNothing) {
        outcome.end = ExportOutcome::End::Empty;
        return outcome;
    }
    std::optional<xls::Workbook> own;
    if (!book) {
        auto created = newBook(spoolFolderOf(path));
        if (!created.isOk()) return created.error();
        own.emplace(std::move(created.value()));
        book = &*own;
    }
    auto styles = sheet::makeStyles(*book, layout.borders, layout.headingFill);
    if (!styles.isOk()) return styles.error();
    auto added = book->addSheet(layout.sheetName);
    if (!added.isOk()) return added.error();
    xls::Worksheet& ws = **added;
    uint32_t row = 0;
    if (layout.header) {
        uint32_t c = 0;
        for (const auto& field : rs.Fields())
            if (auto s = ws.setText(0, c++, field.Name(), styles->heading); !s) return s.error();
        row = 1;
    }
    const jet::Value null;
    while (!rs.IsEOF()) {
        if (stop.load()) {
            outcome.end = ExportOutcome::End::Stopped;
            break;
        }
        if (row == sheet::kSheetRows) {
            outcome.end = ExportOutcome::End::SheetFull;
            break;
        }
        uint32_t c = 0;
        for (const auto& field : rs.Fields()) {
            const int kind = c < kinds.size() ? kinds[c] : kKindText;
            const jet::Value* value = &null;
            if (kind != kKindUnsupported) {
                auto got = field.Value();
                if (!got.isOk()) return got.error();
                value = *got;
            }
            if (auto s = sheet::writeValue(ws, row, c, *value, *styles, kind == kKindText); !s) return s.error();
            ++c;
        }
        ++row;
        rowsDone.store(++outcome.rows);
        if (jet::Status moved = rs.MoveNext(); !moved.isOk()) return moved.error();
    }
    if (own)
        if (auto s = own->save(path.toStdString()); !s) return s.error();
    return outcome;
}

void S_OutputExcelData(QWidget* parent, const DataExportTarget& target, bool header, bool border,
                       const QString& sheetName, clsPrgBar* progress) {
    SheetLayout layout;
    layout.sheetName = sheetName.toStdString();
    layout.header = header;
    layout.borders = border;
    S_RunRowExport(parent,
                   {target.query, target.countQuery, appState().gConnectString,
                    [layout, path = target.path, kinds = loadedKinds()](
                        jet::ado::Recordset& rs, const std::atomic<bool>& stop, std::atomic<long>& rowsDone) {
                        return F_WriteSheetRows(rs, nullptr, path, layout, kinds, stop, rowsDone);
                    }},
                   progress);
}

bool F_OutputExcelFast(QWidget* parent, const QString& query, const QString& path, const QString& sheetName,
                       xls::Workbook* book) {
    SheetLayout layout;
    layout.sheetName = sheetName.toStdString();
    layout.borders = false;
    layout.headingFill = false;
    layout.emptyMeansNothing = false;
    auto written = writeSheetWaiting(query, book, path, layout);
    if (!written.isOk()) {
        MessageService::instance().warning(
            parent,
            errorText(written.error()) +
                QStringLiteral("\r\n\r\nExcel簡易高速出力機能は、お使いのマシン環境によっては使えません。\r\n"
                               "また、ファイル出力先のパス名が長いとエラーになる場合があります。\r\n"
                               "エラーが出た場合は出力先のパス名を短くするか、通常の出力機能をお使い下さい。"),
            appTitle());
        return false;
    }
    // Rows past a sheet's last are left out: the user is told so even when told nothing else.
    if (written->end == ExportOutcome::End::SheetFull)
        MessageService::instance().information(parent, F_SheetFullText(), appTitle());
    else if (!appState().gOptNoMsg)
        MessageService::instance().information(parent, QStringLiteral("出力しました。"), appTitle());
    return true;
}

bool F_OutputColumnInfoExcel(QWidget* parent, const QString& path, const QString& sheetName, bool header,
                             bool border) {
    xls::Status done = [&]() -> xls::Status {
        auto book = newBook(spoolFolderOf(path));
        if (!book.isOk()) return book.error();
        auto ws = book->addSheet(sheetName.toStdString());
        if (!ws.isOk()) return ws.error();
        if (auto s = fillColumnInfoSheet(*book, **ws, header, border); !s) return s;
        return book->save(path.toStdString());
    }();
    if (!done) {
        MessageService::instance().warning(parent, errorText(done.error()), appTitle());
        return false;
    }
    if (!appState().gOptNoMsg) MessageService::instance().information(parent, QStringLiteral("出力しました。"), appTitle());
    return true;
}

BulkWorkbook::BulkWorkbook() = default;
BulkWorkbook::~BulkWorkbook() = default;

bool BulkWorkbook::F_ExcelBegin(QWidget* parent, const QString& spoolFolder) {
    auto book = newBook(QFileInfo(spoolFolder).isDir() ? spoolFolder.toStdString() : std::string());
    if (!book.isOk()) {
        MessageService::instance().warning(
            parent, QStringLiteral("Excel作成前準備時のエラー\r\n\r\n") + errorText(book.error()), appTitle());
        return false;
    }
    book_ = std::make_unique<xls::Workbook>(std::move(book.value()));
    return true;
}

bool BulkWorkbook::F_AddColumnInfoSheet(QWidget* parent, const QString& sheetName) {
    xls::Status done = [&]() -> xls::Status {
        auto ws = book_->addSheet(sheetName.toStdString());
        if (!ws.isOk()) return ws.error();
        return fillColumnInfoSheet(*book_, **ws, true, true);
    }();
    if (done) return true;
    MessageService::instance().warning(parent, QStringLiteral("Excel作成名のエラー\r\n\r\n") + errorText(done.error()),
                                       appTitle());
    return false;
}

bool BulkWorkbook::F_AddDataSheet(QWidget* parent, const QString& query, const QString& sheetName) {
    return F_OutputExcelFast(parent, query, QString(), sheetName, book_.get());
}

bool BulkWorkbook::F_ExcelEnd(QWidget* parent, const QString& path) {
    if (auto s = book_->save(path.toStdString()); !s) {
        MessageService::instance().warning(parent, QStringLiteral("Excel作成後処理時のエラー\r\n\r\n") + errorText(s.error()),
                                           appTitle());
        return false;
    }
    book_.reset();
    return true;
}

void BulkWorkbook::S_ExcelAbort() { book_.reset(); }

}  // namespace quarnel
