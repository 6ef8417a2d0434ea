#pragma once
// The fonts, number formats and cell formats (XF) of a workbook, each kept once however many
// styles share it, and written as the FONT, FORMAT, XF and STYLE records of the globals.
#include <cstdint>
#include <string>
#include <vector>

#include "xls/cell_style.h"
#include "xls/result.h"

namespace xls {

class StyleTable {
public:
    explicit StyleTable(Font standardFont);

    // The cell format of the style, added on first use.
    Result<StyleId> add(const CellStyle& style);

    // True for the default cell format and for those `add` gave.
    bool contains(StyleId id) const;

    void appendRecords(std::string& globals) const;

private:
    struct CellFormat {
        uint16_t font = 0;
        uint16_t numberFormat = 0;
        uint8_t fillColorIndex = 0;
        bool thinBorders = false;
        HorizontalAlignment alignment = HorizontalAlignment::General;
    };

    uint16_t fontIndex(const Font& font);
    uint16_t numberFormatIndex(const std::string& format);

    Font standardFont_;
    std::vector<Font> extraFonts_;            // after the standard font's four records
    std::vector<std::string> customFormats_;  // numbered from 164
    std::vector<CellStyle> styles_;           // styles_[i] became cell format kFirstCellXf + i
    std::vector<CellFormat> cellFormats_;
};

}  // namespace xls
