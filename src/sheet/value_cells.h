#pragma once
// Engine values as worksheet cells, laid out as the data export to Excel lays them out: values land
// in cells of the type Excel gives their text form (numbers as numbers, dates and times as dates,
// yes/no as booleans, NULL and binary data as empty cells), text columns in the "@" format, and
// every cell in ＭＳ ゴシック. Shared by `qrnl export --format xls` and the file output screens.
#include <cstdint>

#include "jet/common/value.h"
#include "xls/workbook.h"

namespace sheet {

inline constexpr const char* kSheetFont = "ＭＳ ゴシック";
// The rows of an .xls sheet, heading row included: an export stops there at the latest.
inline constexpr uint32_t kSheetRows = 65536;
// Excel's Interior.ColorIndex of the heading cells.
inline constexpr uint8_t kHeadingFill = 37;

// The formats Excel gives a date or time typed into a General cell, by the shape of the value's
// text form: the date alone at midnight, the time alone on day zero, else both.
struct Styles {
    xls::StyleId heading, text, general, date, time, dateTime;
};

// `headingFill` false leaves the heading cells plain (the engine's own sheet layout).
xls::Result<Styles> makeStyles(xls::Workbook& book, bool borders, bool headingFill = true);

xls::Status writeValue(xls::Worksheet& sheet, uint32_t row, uint32_t col, const jet::Value& v, const Styles& st,
                       bool textColumn);

}  // namespace sheet
