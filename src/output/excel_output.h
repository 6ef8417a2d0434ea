#pragma once
// Excel output of the screens, written with our own workbook writer instead of Excel: the data
// export of a query to a one-sheet workbook, the fast way (the rows with plain headings, as the
// database engine lays out a sheet it writes), and the table design document as a sheet.
#include <QString>

#include <memory>
#include <string>

#include "output/export_loop.h"

class QWidget;

namespace xls {
class Workbook;
}

namespace quarnel {

class clsPrgBar;
struct DataExportTarget;

struct SheetLayout {
    std::string sheetName;
    bool header = true;       // a first row of field names
    bool borders = true;
    bool headingFill = true;  // colour 37 behind the field names
    bool emptyMeansNothing = true;  // an empty result gives "データはありません！" and no file
};

// On the reading thread: the rows of `rs` as a new sheet of `book` (created when null and then
// saved under `path`). Stops at the sheet's last row.
jet::Result<ExportOutcome> F_WriteSheetRows(jet::ado::Recordset& rs, xls::Workbook* book, const QString& path,
                                            const SheetLayout& layout, const std::vector<int>& kinds,
                                            const std::atomic<bool>& stop, std::atomic<long>& rowsDone);

// Data export to Excel: field names filled with colour 37 when `header`, borders when `border`,
// text columns as text; the sheet is named after the object. Reports its outcome itself.
void S_OutputExcelData(QWidget* parent, const DataExportTarget& target, bool header, bool border,
                       const QString& sheetName, clsPrgBar* progress);

// The fast way: no progress, no stop; "出力しました。" unless NOMSG, or the composite warning.
// `book` given: the sheet goes into that workbook, which its owner saves.
bool F_OutputExcelFast(QWidget* parent, const QString& query, const QString& path, const QString& sheetName,
                       xls::Workbook* book = nullptr);

// The table design document of the loaded definition as a one-sheet workbook.
bool F_OutputColumnInfoExcel(QWidget* parent, const QString& path, const QString& sheetName, bool header,
                             bool border);

// The workbook of the bulk output: design-document sheets or data sheets in output order, saved
// once at the end. Destroyed without F_ExcelEnd, it leaves nothing on disk.
class BulkWorkbook {
public:
    BulkWorkbook();
    ~BulkWorkbook();
    // "Excel作成前準備時のエラー" on a failure.
    bool F_ExcelBegin(QWidget* parent, const QString& spoolFolder);
    // "Excel作成名のエラー" on a failure (a name Excel refuses, a repeated one).
    bool F_AddColumnInfoSheet(QWidget* parent, const QString& sheetName);
    bool F_AddDataSheet(QWidget* parent, const QString& query, const QString& sheetName);
    // "Excel作成後処理時のエラー" on a failure.
    bool F_ExcelEnd(QWidget* parent, const QString& path);
    void S_ExcelAbort();

private:
    std::unique_ptr<xls::Workbook> book_;
};

}  // namespace quarnel
