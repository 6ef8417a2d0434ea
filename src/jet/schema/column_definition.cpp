#include "jet/schema/column_definition.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "jet/common/name_compare.h"

namespace jet {

namespace {

constexpr int64_t kMaxTextCharacters = 255;
constexpr int64_t kMaxBinaryBytes = 510;
constexpr uint8_t kDefaultDecimalPrecision = 18;
constexpr uint8_t kMaxDecimalPrecision = 28;
constexpr uint8_t kCompressedUnicode = 0x01;
constexpr uint16_t kNumericLength = 17;

enum class Kind { Text, FixedText, Memo, Byte, Integer, Long, Counter, Single, Double, Currency, DateTime, Boolean,
                  Guid, Decimal, Binary, LongBinary };

struct TypeWord {
    std::string_view word;
    Kind kind;
};

// Jet's words for each type, as the OLE DB provider reads them (ANSI-92: TEXT without a size
// is a memo).
constexpr std::array kTypeWords = {
    TypeWord{"TEXT", Kind::Text}, TypeWord{"VARCHAR", Kind::Text}, TypeWord{"NVARCHAR", Kind::Text},
    TypeWord{"STRING", Kind::Text}, TypeWord{"ALPHANUMERIC", Kind::Text}, TypeWord{"CHAR", Kind::FixedText},
    TypeWord{"CHARACTER", Kind::FixedText}, TypeWord{"NCHAR", Kind::FixedText}, TypeWord{"MEMO", Kind::Memo},
    TypeWord{"LONGTEXT", Kind::Memo}, TypeWord{"LONGCHAR", Kind::Memo}, TypeWord{"NOTE", Kind::Memo},
    TypeWord{"NTEXT", Kind::Memo}, TypeWord{"BYTE", Kind::Byte}, TypeWord{"TINYINT", Kind::Byte},
    TypeWord{"INTEGER1", Kind::Byte}, TypeWord{"SHORT", Kind::Integer}, TypeWord{"SMALLINT", Kind::Integer},
    TypeWord{"INTEGER2", Kind::Integer}, TypeWord{"LONG", Kind::Long}, TypeWord{"INT", Kind::Long},
    TypeWord{"INTEGER", Kind::Long}, TypeWord{"INTEGER4", Kind::Long}, TypeWord{"COUNTER", Kind::Counter},
    TypeWord{"AUTOINCREMENT", Kind::Counter}, TypeWord{"IDENTITY", Kind::Counter}, TypeWord{"SINGLE", Kind::Single},
    TypeWord{"REAL", Kind::Single}, TypeWord{"FLOAT4", Kind::Single}, TypeWord{"IEEESINGLE", Kind::Single},
    TypeWord{"DOUBLE", Kind::Double}, TypeWord{"FLOAT", Kind::Double}, TypeWord{"FLOAT8", Kind::Double},
    TypeWord{"IEEEDOUBLE", Kind::Double}, TypeWord{"NUMBER", Kind::Double}, TypeWord{"CURRENCY", Kind::Currency},
    TypeWord{"MONEY", Kind::Currency}, TypeWord{"DATETIME", Kind::DateTime}, TypeWord{"DATE", Kind::DateTime},
    TypeWord{"TIME", Kind::DateTime}, TypeWord{"TIMESTAMP", Kind::DateTime}, TypeWord{"BIT", Kind::Boolean},
    TypeWord{"YESNO", Kind::Boolean}, TypeWord{"LOGICAL", Kind::Boolean}, TypeWord{"LOGICAL1", Kind::Boolean},
    TypeWord{"BOOLEAN", Kind::Boolean}, TypeWord{"GUID", Kind::Guid}, TypeWord{"UNIQUEIDENTIFIER", Kind::Guid},
    TypeWord{"DECIMAL", Kind::Decimal}, TypeWord{"NUMERIC", Kind::Decimal}, TypeWord{"DEC", Kind::Decimal},
    TypeWord{"BINARY", Kind::Binary}, TypeWord{"VARBINARY", Kind::Binary}, TypeWord{"LONGBINARY", Kind::LongBinary},
    TypeWord{"OLEOBJECT", Kind::LongBinary}, TypeWord{"IMAGE", Kind::LongBinary},
    TypeWord{"GENERAL", Kind::LongBinary},
};

Error columnError(const std::string& column, const std::string& what) {
    return Error(err::SyntaxError, "フィールド '" + column + "' の定義が正しくありません。" + what);
}

}  // namespace

Result<ColumnDef> columnFromDeclaration(const sql::ColumnDef& declared, const DatabaseFormat& format) {
    const auto* word = std::find_if(kTypeWords.begin(), kTypeWords.end(),
                                    [&](const TypeWord& w) { return sameName(w.word, declared.type.name); });
    if (word == kTypeWords.end()) return columnError(declared.name, "データ型 " + declared.type.name + " は使えません。");
    const auto& args = declared.type.args;
    bool jet4 = format.version == JetVersion::Jet4;
    Kind kind = word->kind;
    if (kind == Kind::Text && args.empty() && (sameName(declared.type.name, "TEXT") || sameName(declared.type.name, "NTEXT")))
        kind = Kind::Memo;

    ColumnDef c;
    c.name = declared.name;
    c.flags = column_flag::Nullable;
    auto fixed = [&](ColumnType type) {
        c.type = type;
        c.flags |= column_flag::Fixed;
        c.length = uint16_t(fixedWidthOf(type));
    };
    switch (kind) {
        case Kind::Text:
        case Kind::FixedText: {
            int64_t size = args.empty() ? kMaxTextCharacters : args[0];
            if (size < 1 || size > kMaxTextCharacters)
                return columnError(declared.name, "テキスト型のサイズは 1 から 255 までです。");
            c.type = ColumnType::Text;
            c.length = uint16_t(jet4 ? size * 2 : size);
            break;
        }
        case Kind::Memo: c.type = ColumnType::Memo; break;
        case Kind::Byte: fixed(ColumnType::Byte); break;
        case Kind::Integer: fixed(ColumnType::Integer); break;
        case Kind::Long: fixed(ColumnType::Long); break;
        case Kind::Counter:
            if (args.size() > 2 || (args.size() == 2 && args[1] != 1))
                return columnError(declared.name, "オートナンバー型の増分は 1 だけが使えます。");
            fixed(ColumnType::Long);
            c.flags |= column_flag::AutoLong;
            break;
        case Kind::Single: fixed(ColumnType::Single); break;
        case Kind::Double: fixed(ColumnType::Double); break;
        case Kind::Currency: fixed(ColumnType::Currency); break;
        case Kind::DateTime: fixed(ColumnType::DateTime); break;
        case Kind::Boolean: fixed(ColumnType::Boolean); c.length = 1; break;
        case Kind::Guid: fixed(ColumnType::Guid); break;
        case Kind::Decimal: {
            if (!jet4) return columnError(declared.name, "Access 97 のデータベースには十進型を作成できません。");
            int64_t precision = args.empty() ? kDefaultDecimalPrecision : args[0];
            int64_t scale = args.size() > 1 ? args[1] : 0;
            if (precision < 1 || precision > kMaxDecimalPrecision || scale < 0 || scale > precision)
                return columnError(declared.name, "十進型の有効桁数は 1 から 28、小数点以下桁数は 0 から有効桁数までです。");
            fixed(ColumnType::Numeric);
            c.length = kNumericLength;
            c.precision = uint8_t(precision);
            c.scale = uint8_t(scale);
            break;
        }
        case Kind::Binary: {
            int64_t limit = jet4 ? kMaxBinaryBytes : kMaxTextCharacters;
            int64_t size = args.empty() ? limit : args[0];
            if (size < 1 || size > limit)
                return columnError(declared.name, "バイナリ型のサイズは 1 から " + std::to_string(limit) + " までです。");
            c.type = ColumnType::Binary;
            c.length = uint16_t(size);
            break;
        }
        case Kind::LongBinary: c.type = ColumnType::OLE; break;
    }
    if (c.isText()) {
        c.sortOrder = format.sortOrder;
        c.sortOrderVersion = format.sortOrderVersion;
        c.codePage = jet4 ? 0 : format.codePage;
        if (declared.withCompression && jet4) c.extraFlags |= kCompressedUnicode;
    }
    return c;
}

void layOutColumns(std::vector<ColumnDef>& added, const TableDef& table) {
    uint16_t number = table.maxColumns, varSlot = 0, fixedEnd = 0, display = 0;
    for (const auto& c : table.columns) {
        number = std::max<uint16_t>(number, uint16_t(c.number + 1));
        display = std::max<uint16_t>(display, uint16_t(c.displayIndex + 1));
        if (!c.isFixed()) varSlot = std::max<uint16_t>(varSlot, uint16_t(c.varIndex + 1));
        else if (c.type != ColumnType::Boolean) fixedEnd = std::max<uint16_t>(fixedEnd, uint16_t(c.fixedOffset + c.length));
    }
    for (auto& c : added) {
        c.number = number++;
        c.displayIndex = display++;
        if (!c.isFixed()) {
            c.varIndex = varSlot++;
        } else {
            // Access records in a fixed column how many variable columns come before it.
            c.varIndex = varSlot;
            // A Yes/No column lives in the row's null mask and takes no fixed bytes.
            c.fixedOffset = c.type == ColumnType::Boolean ? 0 : fixedEnd;
            if (c.type != ColumnType::Boolean) fixedEnd = uint16_t(fixedEnd + c.length);
        }
    }
}

}  // namespace jet
