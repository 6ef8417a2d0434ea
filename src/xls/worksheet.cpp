#include "xls/worksheet.h"

#include <cmath>

#include "xls/errors.h"
#include "xls/limits.h"
#include "xls/workbook_storage.h"
#include "xls/xl_string.h"

namespace xls {

namespace {
// Excel keeps a column's width in 1/256 of the standard font's digit width, counting the 5 pixels
// of padding of every cell. The digit of Japanese Excel's ＭＳ Ｐゴシック 11pt is 8 pixels wide (its
// default 8.38 characters are 72 pixels), and a width is rounded to whole pixels.
constexpr int kDigitPixels = 8;
constexpr int kPaddingPixels = 5;

uint16_t columnWidthUnits(double characters) {
    const double pixels = std::round(characters * kDigitPixels) + kPaddingPixels;
    return static_cast<uint16_t>(pixels * 256 / kDigitPixels);
}
}  // namespace

Status Worksheet::setColumnWidth(uint32_t column, double characters) {
    if (column >= limits::kColumns) return errors::columnLimit();
    if (!(characters >= 0 && characters <= limits::kMaxColumnWidth)) return errors::columnWidthOutOfRange();
    columnWidths_[static_cast<uint16_t>(column)] = columnWidthUnits(characters);
    return Status::ok();
}

Status Worksheet::checkCell(uint32_t row, uint32_t column, StyleId style) const {
    if (row >= limits::kRows) return errors::rowLimit();
    if (column >= limits::kColumns) return errors::columnLimit();
    if (storage_->saved) return errors::alreadySaved();
    if (!cells_.acceptsRow(row)) return errors::rowAlreadyWritten(row);
    if (!storage_->styles.contains(style)) return errors::unknownStyle();
    return Status::ok();
}

Status Worksheet::put(uint32_t row, uint32_t column, StyleId style, const CellValue& value) {
    if (Status s = checkCell(row, column, style); !s) return s;
    return cells_.put(storage_->cellBlocks, row, static_cast<uint16_t>(column), style.xf, value);
}

Status Worksheet::setText(uint32_t row, uint32_t column, std::string_view utf8, StyleId style) {
    if (utf8.empty()) return setBlank(row, column, style);
    const std::u16string units = toUtf16(utf8);
    if (units.size() > limits::kCellTextUnits) return errors::textTooLong();
    // Checked before the text enters the shared table, so that a refused cell adds nothing to it.
    if (Status s = checkCell(row, column, style); !s) return s;
    auto index = storage_->strings.indexOf(units);
    if (!index.isOk()) return index.error();
    return put(row, column, style, CellValue{.kind = CellValue::Kind::SharedText, .textIndex = *index});
}

Status Worksheet::setNumber(uint32_t row, uint32_t column, double value, StyleId style) {
    return put(row, column, style, CellValue{.kind = CellValue::Kind::Number, .number = value});
}

Status Worksheet::setBoolean(uint32_t row, uint32_t column, bool value, StyleId style) {
    return put(row, column, style, CellValue{.kind = CellValue::Kind::Boolean, .boolean = value});
}

Status Worksheet::setBlank(uint32_t row, uint32_t column, StyleId style) {
    return put(row, column, style, CellValue{});
}

}  // namespace xls
