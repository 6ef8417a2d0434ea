#include "jet/compact/column_conversion.h"

namespace jet {

namespace {

constexpr uint16_t kJet3MaxBinaryBytes = 255;
constexpr uint8_t kCompressedUnicode = 0x01;

[[noreturn]] void refuse(const std::string& table, const ColumnDef& c, const std::string& why) {
    raise(err::NotSupported,
          "テーブル '" + table + "' のフィールド '" + c.name + "' は Access 97 形式に変換できません。" + why);
}

}  // namespace

ColumnDef convertedColumn(const ColumnDef& source, const DatabaseFormat& from, const DatabaseFormat& to,
                          const std::string& table) {
    ColumnDef c = source;
    c.number = c.varIndex = c.fixedOffset = 0;
    if (!c.isText() && from.version == to.version) return c;
    const bool toJet4 = to.version == JetVersion::Jet4;
    if (from.version != to.version) {
        if (!toJet4 && c.type == ColumnType::Numeric) refuse(table, c, "十進型は Access 97 にありません。");
        if (!toJet4 && c.type == ColumnType::Binary && c.length > kJet3MaxBinaryBytes)
            refuse(table, c, "バイナリ型のサイズが 255 バイトを超えています。");
        // Jet 4 counts a text column's size in bytes of UCS-2, Jet 3 in characters of the code page.
        if (c.type == ColumnType::Text) c.length = uint16_t(toJet4 ? c.length * 2 : c.length / 2);
        // Access makes the text of a converted table compressed, as it makes a new one.
        c.extraFlags = toJet4 && c.isText() ? kCompressedUnicode : 0;
    }
    if (c.isText()) {
        c.sortOrder = to.sortOrder;
        c.sortOrderVersion = to.sortOrderVersion;
        c.codePage = toJet4 ? 0 : to.codePage;
    }
    return c;
}

}  // namespace jet
