/*
 * Creates the six cell styles of an export workbook and writes one engine value into a cell. The
 * cell's type follows the value's kind; its style follows the column and, for dates, the value
 * itself. makeStyles must run on the book before writeValue uses the Styles it returns.
 */
#include "sheet/value_cells.h"

#include <cstdio>
#include <cstdlib>

#include "jet/common/column_types.h"
#include "jet/expr/conversions.h"

namespace sheet {

namespace {

// A single-precision value as its text form (7 significant digits) reads back, as Excel reads it.
double singleAsExcelReadsIt(float f) {
    char text[32];
    // E.g. 0.1f widens to 0.100000001490116…, "%.7g" gives "0.1", and strtod returns 0.1, so no
    // widening digits reach the cell.
    std::snprintf(text, sizeof text, "%.7g", static_cast<double>(f));
    return std::strtod(text, nullptr);
}

}  // namespace

xls::Result<Styles> makeStyles(xls::Workbook& book, bool borders, bool headingFill) {
    Styles s;
    const auto add = [&](xls::StyleId& id, xls::CellStyle style) -> xls::Status {
        style.font.name = kSheetFont;
        style.thinBorders = borders;
        auto r = book.addStyle(style);
        if (r.isOk()) id = *r;
        return r.status();
    };
    // The braced list adds all six styles before the loop checks any status, so the first failure
    // is returned only after the later styles were still added.
    for (const xls::Status& st :
         {add(s.heading, {.fillColorIndex = headingFill ? kHeadingFill : uint8_t{0}}),
          add(s.text, {.numberFormat = xls::kTextFormat}), add(s.general, {}),
          add(s.date, {.numberFormat = "yyyy/m/d"}), add(s.time, {.numberFormat = "h:mm:ss"}),
          add(s.dateTime, {.numberFormat = "yyyy/m/d h:mm"})})
        if (!st) return st.error();
    return s;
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
            // The currency's scaled integer holds ten-thousandths: scaled 12345 writes 1.2345.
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
            // E.g. 45000.0 is midnight and gets the date style, 0.5 lies on day zero and gets the
            // time style, and 45000.5 gets both. 0.0 counts as midnight, so it gets a date; -0.5
            // is neither, so it gets date and time.
            const bool midnight = days == static_cast<double>(static_cast<int64_t>(days));
            const bool dayZero = days >= 0 && days < 1;
            return sheet.setNumber(row, col, days, dayZero && !midnight ? st.time : midnight ? st.date : st.dateTime);
        }
    }
    return sheet.setBlank(row, col, own);
}

}  // namespace sheet
