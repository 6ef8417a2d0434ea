// qrnl export FILE TABLE --format xls OUT.xls: the rows of one table as an Excel workbook, laid
// out as the data export to Excel lays them out: one sheet named after the table, a heading row
// of column names filled with colour 37, text columns in the "@" format, thin borders, and the
// whole sheet in ＭＳ ゴシック. Values land in cells of the type Excel gives their text form:
// numbers as numbers, dates and times as dates, yes/no as booleans, NULL and binary data as
// empty cells. The export stops at the sheet's last row and keeps the rows written so far.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "cli/export_xls.h"
#include "jet/catalog/database.h"
#include "jet/common/column_types.h"
#include "jet/expr/conversions.h"
#include "xls/workbook.h"

namespace {

constexpr const char* kSheetFont = "ＭＳ ゴシック";
constexpr const char* kStoppedMessage = "出力処理を中断しました。(途中までのデータは出力)";
constexpr uint32_t kSheetRows = 65536;

int fail(const std::string& description) {
    std::cerr << "qrnl: " << description << "\n";
    return 1;
}

// The formats Excel gives a date or time typed into a General cell, by the shape of the value's
// text form: the date alone at midnight, the time alone on day zero, else both.
struct Styles {
    xls::StyleId heading, text, general, date, time, dateTime;
};

xls::Result<Styles> makeStyles(xls::Workbook& book, bool borders) {
    Styles s;
    const auto add = [&](xls::StyleId& id, xls::CellStyle style) -> xls::Status {
        style.font.name = kSheetFont;
        style.thinBorders = borders;
        auto r = book.addStyle(style);
        if (r.isOk()) id = *r;
        return r.status();
    };
    for (const xls::Status& st :
         {add(s.heading, {.fillColorIndex = 37}), add(s.text, {.numberFormat = xls::kTextFormat}), add(s.general, {}),
          add(s.date, {.numberFormat = "yyyy/m/d"}), add(s.time, {.numberFormat = "h:mm:ss"}),
          add(s.dateTime, {.numberFormat = "yyyy/m/d h:mm"})})
        if (!st) return st.error();
    return s;
}

// A single-precision value as its text form (7 significant digits) reads back, as Excel reads it.
double singleAsExcelReadsIt(float f) {
    char text[32];
    std::snprintf(text, sizeof text, "%.7g", static_cast<double>(f));
    return std::strtod(text, nullptr);
}

xls::Status writeValue(xls::Worksheet& sheet, uint32_t row, uint32_t col, const jet::Value& v, const Styles& st,
                       bool textColumn) {
    const xls::StyleId own = textColumn ? st.text : st.general;
    switch (v.kind()) {
        case jet::ValueKind::Null:
        case jet::ValueKind::Binary:
            return sheet.setBlank(row, col, own);
        case jet::ValueKind::Boolean:
            return sheet.setBoolean(row, col, v.asBoolean(), own);
        case jet::ValueKind::Byte:
            return sheet.setNumber(row, col, v.asByte(), own);
        case jet::ValueKind::Integer:
            return sheet.setNumber(row, col, v.asInteger(), own);
        case jet::ValueKind::Long:
            return sheet.setNumber(row, col, v.asLong(), own);
        case jet::ValueKind::Currency:
            return sheet.setNumber(row, col, v.asCurrency().scaled / 10000.0, own);
        case jet::ValueKind::Single:
            return sheet.setNumber(row, col, singleAsExcelReadsIt(v.asSingle()), own);
        case jet::ValueKind::Double:
            return sheet.setNumber(row, col, v.asDouble(), own);
        case jet::ValueKind::Decimal:
            return sheet.setNumber(row, col, jet::sql::decimalToDouble(v.asDecimal()), own);
        case jet::ValueKind::Text:
            return sheet.setText(row, col, v.asText(), own);
        case jet::ValueKind::Guid:
            return sheet.setText(row, col, jet::guidText(v.asGuid()), own);
        case jet::ValueKind::DateTime: {
            const double days = v.asDateTime().days;
            const bool midnight = days == static_cast<double>(static_cast<int64_t>(days));
            const bool dayZero = days >= 0 && days < 1;
            return sheet.setNumber(row, col, days, dayZero && !midnight ? st.time : midnight ? st.date : st.dateTime);
        }
    }
    return sheet.setBlank(row, col, own);
}

}  // namespace

int exportXls(const qrnl::CommandArgs& args, const std::string& outPath) {
    auto db = jet::Database::open(args.positional[0], args.option("password"));
    if (!db.isOk()) return fail(db.error().description);
    // Held for the whole command: another program's commit waits, so one state is read throughout.
    auto reading = (*db)->holdForReading();
    if (!reading.isOk()) return fail(reading.error().description);
    auto def = (*db)->tableDef(args.positional[1]);
    if (!def.isOk()) return fail(def.error().description);
    jet::TableCursor cursor = (*db)->openCursor(*def);
    if (!cursor.next()) {
        if (!cursor.status()) return fail(cursor.status().error().description);
        std::cout << "データはありません！\n";
        return 0;
    }

    // The cells wait beside the target, on the disk the workbook goes to, rather than in /tmp.
    const std::string folder = std::filesystem::path(outPath).parent_path().string();
    auto book = xls::Workbook::create({.spoolDirectory = folder.empty() ? "." : folder});
    if (!book.isOk()) return fail(book.error().description);
    auto styles = makeStyles(*book, !args.hasFlag("no-border"));
    if (!styles.isOk()) return fail(styles.error().description);
    auto added = book->addSheet(def->name);
    if (!added.isOk()) return fail(added.error().description);
    xls::Worksheet& sheet = **added;

    uint32_t row = 0;
    if (!args.hasFlag("no-header")) {
        for (uint32_t c = 0; c < def->columns.size(); ++c)
            if (auto s = sheet.setText(0, c, def->columns[c].name, styles->heading); !s)
                return fail(s.error().description);
        row = 1;
    }
    bool stopped = false;
    do {
        if (row == kSheetRows) {
            stopped = true;
            break;
        }
        const auto& values = cursor.values();
        for (uint32_t c = 0; c < values.size(); ++c)
            if (auto s = writeValue(sheet, row, c, values[c], *styles, def->columns[c].isText()); !s)
                return fail(s.error().description);
        ++row;
    } while (cursor.next());
    if (!cursor.status()) return fail(cursor.status().error().description);

    if (auto s = book->save(outPath); !s) return fail(s.error().description);
    if (stopped) {
        std::cerr << "qrnl: Excelのシートの行数の上限(65,536行)に達しました。\n" << kStoppedMessage << "\n";
        return 1;
    }
    std::cout << "出力しました。\n";
    return 0;
}


