#pragma once
// One sheet of a workbook being written. Rows and columns count from 0. Cells may be set in any
// order within a block of 32 rows, but once a later block is started the earlier ones are on disk
// and take no more cells: fill the sheet from top to bottom, as an export does.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "xls/cell_style.h"
#include "xls/result.h"
#include "xls/row_blocks.h"

namespace xls {

struct WorkbookStorage;

class Worksheet {
public:
    Worksheet(const Worksheet&) = delete;
    Worksheet& operator=(const Worksheet&) = delete;

    const std::string& name() const { return name_; }

    // Excel's ColumnWidth: characters of the standard font's digits, 0 to 255.
    Status setColumnWidth(uint32_t column, double characters);

    // An empty text leaves a blank cell, as Excel does when given one.
    Status setText(uint32_t row, uint32_t column, std::string_view utf8, StyleId style = {});
    Status setNumber(uint32_t row, uint32_t column, double value, StyleId style = {});
    Status setBoolean(uint32_t row, uint32_t column, bool value, StyleId style = {});
    // A cell with a format and no value (a bordered or filled empty cell).
    Status setBlank(uint32_t row, uint32_t column, StyleId style = {});

private:
    friend class Workbook;
    Worksheet(std::string name, WorkbookStorage& storage) : name_(std::move(name)), storage_(&storage) {}
    Status checkCell(uint32_t row, uint32_t column, StyleId style) const;
    Status put(uint32_t row, uint32_t column, StyleId style, const CellValue& value);

    std::string name_;
    WorkbookStorage* storage_;
    RowBlocks cells_;
    std::map<uint16_t, uint16_t> columnWidths_;
};

}  // namespace xls
