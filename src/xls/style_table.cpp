/*
 * Collects fonts, number formats and cell formats as styles are added, and writes them as globals
 * records. add maps a CellStyle to an XF index: an equal style reuses its index; otherwise the
 * font and number format are interned and a new format is recorded. appendRecords writes the
 * records in the same order the indices assume: four standard fonts, then extra fonts, FORMAT
 * records, style XFs, the default XF, one XF per added style, and the Normal STYLE record.
 */
#include "xls/style_table.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "xls/biff_record.h"
#include "xls/errors.h"
#include "xls/limits.h"
#include "xls/xl_string.h"

namespace xls {

namespace {

// Excel writes fifteen style formats and one default cell format ahead of any other.
constexpr uint16_t kStyleXfCount = kDefaultCellFormat;
constexpr uint16_t kFirstCellXf = kDefaultCellFormat + 1;
constexpr uint16_t kFirstCustomFormat = 164;
constexpr std::size_t kStandardFontRecords = 4;

// Formats every Excel knows by number, so they need no FORMAT record.
struct BuiltInFormat {
    std::string_view text;
    uint16_t index;
};
// Matching is by exact text, so any other spelling of one of these formats gets a FORMAT record of
// its own.
constexpr std::array<BuiltInFormat, 9> kBuiltInFormats{{
    {"General", 0},
    {"0", 1},
    {"0.00", 2},
    {"#,##0", 3},
    {"#,##0.00", 4},
    {"0%", 9},
    {"0.00%", 10},
    {"0.00E+00", 11},
    {"@", 49},
}};

// Colours in the file: the palette's first entry is 8, where Excel's ColorIndex 1 is.
constexpr uint8_t kPaletteOffset = 7;
constexpr uint8_t kPaletteSize = 56;
constexpr uint8_t kAutomaticForeground = 64;
constexpr uint8_t kAutomaticBackground = 65;
constexpr uint8_t kThinLine = 1;
constexpr uint8_t kSolidPattern = 1;
constexpr uint8_t kBottomAligned = 2;
constexpr uint8_t kShiftJisCharset = 128;

void appendFont(std::string& out, const Font& font) {
    const std::u16string name = toUtf16(font.name);
    std::string nameBytes;
    appendShortString(nameBytes, name);
    // The charset byte is 0 when fitsOneByte accepts the name, otherwise the Shift-JIS charset.
    Record(rec::Font)
        .u16(font.heightTwips)
        .u16(0)       // not italic, struck out, outlined or shadowed
        .u16(0x7FFF)  // automatic colour
        .u16(font.bold ? 700 : 400)
        .u16(0)  // neither superscript nor subscript
        .u8(0)   // not underlined
        .u8(0)   // any family
        .u8(fitsOneByte(name) ? 0 : kShiftJisCharset)
        .u8(0)
        .bytes(nameBytes)
        .appendTo(out);
}

struct XfFields {
    uint16_t font = 0;
    uint16_t numberFormat = 0;
    bool isStyle = false;
    uint8_t usedAttributes = 0;
    HorizontalAlignment alignment = HorizontalAlignment::General;
    bool thinBorders = false;
    uint8_t fillColorIndex = 0;
};

void appendXf(std::string& out, const XfFields& f) {
    // Locked; a style format has no parent (0xFFF), a cell format hangs from the Normal style (0).
    const uint16_t typeAndParent = f.isStyle ? 0xFFF5 : 0x0001;
    uint32_t lineStyles = 0, lineColours = 0;
    if (f.thinBorders) {
        // Each side takes a 4-bit line style, so all four sides thin give 0x1111. Two sides' 7-bit
        // colours sit at bits 16 and 23 here, and the other two go in border2's low bits.
        lineStyles = kThinLine | kThinLine << 4 | kThinLine << 8 | kThinLine << 12;
        lineColours = uint32_t{kAutomaticForeground} << 16 | uint32_t{kAutomaticForeground} << 23;
    }
    uint32_t border2 = 0;
    if (f.thinBorders) border2 |= uint32_t{kAutomaticForeground} | uint32_t{kAutomaticForeground} << 7;
    // Without a fill, the pattern bits stay zero and both pattern colours are automatic. With
    // fillColorIndex 3, the foreground becomes 3 + 7 = 10 and border2 gets the solid pattern at
    // bit 26.
    uint16_t fill = kAutomaticForeground | kAutomaticBackground << 7;
    if (f.fillColorIndex != 0) {
        border2 |= uint32_t{kSolidPattern} << 26;
        fill = static_cast<uint16_t>((f.fillColorIndex + kPaletteOffset) | kAutomaticBackground << 7);
    }
    Record(rec::Xf)
        .u16(f.font)
        .u16(f.numberFormat)
        .u16(typeAndParent)
        .u8(static_cast<uint8_t>(static_cast<uint8_t>(f.alignment) | kBottomAligned << 4))
        .u8(0)  // no rotation
        .u8(0)  // no indent, no shrinking
        .u8(f.usedAttributes)
        .u32(lineStyles | lineColours)
        .u32(border2)
        .u16(fill)
        .appendTo(out);
}

}  // namespace

StyleTable::StyleTable(Font standardFont) : standardFont_(std::move(standardFont)) {}

uint16_t StyleTable::fontIndex(const Font& font) {
    // Any other font is found by linear search or appended on first use, so an index once given
    // never changes.
    if (font == standardFont_) return 0;
    auto it = std::find(extraFonts_.begin(), extraFonts_.end(), font);
    // The first extra font gets 4 + 1 + 0 = 5, and the second gets 6.
    if (it == extraFonts_.end()) it = extraFonts_.insert(extraFonts_.end(), font);
    // Font number 4 does not exist in BIFF: the fifth FONT record is font 5.
    return static_cast<uint16_t>(kStandardFontRecords + 1 + (it - extraFonts_.begin()));
}

uint16_t StyleTable::numberFormatIndex(const std::string& format) {
    for (const BuiltInFormat& b : kBuiltInFormats)
        if (b.text == format) return b.index;
    auto it = std::find(customFormats_.begin(), customFormats_.end(), format);
    if (it == customFormats_.end()) it = customFormats_.insert(customFormats_.end(), format);
    // The first custom text gets 164 and the next 165; the same text asked for twice gets the same
    // number.
    return static_cast<uint16_t>(kFirstCustomFormat + (it - customFormats_.begin()));
}

Result<StyleId> StyleTable::add(const CellStyle& style) {
    // A style equal to one built only from the standard font maps to the default cell format and
    // adds nothing.
    if (style == CellStyle{standardFont_}) return StyleId{kDefaultCellFormat};
    const auto known = std::find(styles_.begin(), styles_.end(), style);
    if (known != styles_.end()) return StyleId{static_cast<uint16_t>(kFirstCellXf + (known - styles_.begin()))};
    // These checks run only for a new style and before any font or format is interned, so a
    // refused style leaves every list unchanged.
    if (style.fillColorIndex > kPaletteSize) return errors::colorIndexOutOfRange();
    // The limit counts the fixed XFs as well: the next index, kFirstCellXf + styles_.size(), must
    // stay below limits::kCellFormats.
    if (kFirstCellXf + styles_.size() >= limits::kCellFormats) return errors::tooManyStyles();
    CellFormat format;
    format.font = fontIndex(style.font);
    format.numberFormat = numberFormatIndex(style.numberFormat);
    format.fillColorIndex = style.fillColorIndex;
    format.thinBorders = style.thinBorders;
    format.alignment = style.alignment;
    styles_.push_back(style);
    cellFormats_.push_back(format);
    return StyleId{static_cast<uint16_t>(kFirstCellXf + styles_.size() - 1)};
}

bool StyleTable::contains(StyleId id) const {
    return id.xf == kDefaultCellFormat || (id.xf >= kFirstCellXf && id.xf < kFirstCellXf + styles_.size());
}

void StyleTable::appendRecords(std::string& globals) const {
    // Four identical records fill font numbers 0 to 3, matching the numbering fontIndex assumes.
    for (std::size_t i = 0; i < kStandardFontRecords; ++i) appendFont(globals, standardFont_);
    for (const Font& font : extraFonts_) appendFont(globals, font);

    for (std::size_t i = 0; i < customFormats_.size(); ++i) {
        std::string text;
        appendString(text, toUtf16(customFormats_[i]));
        Record(rec::Format).u16(static_cast<uint16_t>(kFirstCustomFormat + i)).bytes(text).appendTo(globals);
    }

    // The Normal style, then fourteen styles that only stand in for the built-in ones Excel expects.
    appendXf(globals, XfFields{.isStyle = true});
    // Record order sets the XF indices: the style XFs come first, then the default cell format at
    // kDefaultCellFormat, then the added formats from kFirstCellXf.
    for (uint16_t i = 1; i < kStyleXfCount; ++i) appendXf(globals, XfFields{.isStyle = true, .usedAttributes = 0xF4});
    appendXf(globals, XfFields{});
    constexpr uint8_t kAllAttributesOwn = 0xFC;
    for (const CellFormat& f : cellFormats_) {
        appendXf(globals, XfFields{.font = f.font,
                                   .numberFormat = f.numberFormat,
                                   .usedAttributes = kAllAttributesOwn,
                                   .alignment = f.alignment,
                                   .thinBorders = f.thinBorders,
                                   .fillColorIndex = f.fillColorIndex});
    }

    // Normal: built-in style 0 on format 0, outline level not applicable.
    Record(rec::Style).u16(0x8000).u8(0).u8(0xFF).appendTo(globals);
}

}  // namespace xls
