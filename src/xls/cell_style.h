#pragma once
// What a cell looks like, in the terms the output screens use: font, number format, fill, border
// and horizontal alignment. A workbook turns each distinct style into one cell format (XF).
#include <cstdint>
#include <string>

namespace xls {

// The standard font of a new workbook in Japanese Excel 97-2003.
inline constexpr const char* kStandardFontName = "ＭＳ Ｐゴシック";
inline constexpr uint16_t kStandardFontHeight = 220;  // twips: 11 points
// The row height Japanese Excel gives that font: 13.5 points.
inline constexpr uint16_t kStandardRowHeight = 270;  // twips

// The cell format of cells without a style of their own: Excel's fifteen style formats come first.
inline constexpr uint16_t kDefaultCellFormat = 15;

// Number formats the screens use by name.
inline constexpr const char* kGeneralFormat = "General";
inline constexpr const char* kTextFormat = "@";

struct Font {
    std::string name = kStandardFontName;
    uint16_t heightTwips = kStandardFontHeight;
    bool bold = false;

    bool operator==(const Font&) const = default;
};

// Excel's HorizontalAlignment, as stored in the file.
enum class HorizontalAlignment : uint8_t { General = 0, Left = 1, Center = 2, Right = 3 };

struct CellStyle {
    Font font = {};
    std::string numberFormat = kGeneralFormat;
    // Excel's Interior.ColorIndex (1 to 56) of a solid fill; 0 leaves the cell unfilled.
    uint8_t fillColorIndex = 0;
    // A thin continuous line on all four sides, in the automatic colour.
    bool thinBorders = false;
    HorizontalAlignment alignment = HorizontalAlignment::General;

    bool operator==(const CellStyle&) const = default;
};

// The cell format a style became in one workbook.
struct StyleId {
    uint16_t xf = kDefaultCellFormat;
    bool operator==(const StyleId&) const = default;
};

}  // namespace xls
