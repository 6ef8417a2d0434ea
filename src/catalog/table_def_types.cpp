#include "catalog/table_def_types.h"

#include <array>

namespace quarnel {

namespace {

// A text type's description carries its size between these two parts.
struct TextType {
    int adoType;
    const char* before;
};

constexpr std::array<TextType, 4> kTextTypes{{
    {129, "文字列型-Char-("},
    {130, "文字列型-nChar-("},
    {200, "文字列型-VarChar-("},
    {202, "文字列型-nVarChar-("},
}};

struct FixedType {
    int adoType;
    int kind;
    int16_t inputWidth;
    const char* description;
    bool unsupported;
};

constexpr std::array<FixedType, 17> kFixedTypes{{
    {2, kKindNumber, 7, "整数型-SmallInt-(-32,768～32,767)", false},
    {3, kKindNumber, 14, "長整数型-Int-(-2,147,483,648～2,147,483,647)", false},
    {4, kKindNumber, 20, "単精度浮動小数点型-Real-(-3.40E+38～3.40E+38)", false},
    {5, kKindNumber, 20, "倍精度浮動小数点型-Float-(-1.79E+308～1.79E+308)", false},
    {6, kKindNumber, 20, "通貨型-Money-(-922,337,203,685,477.5808～+922,337,203,685,477.5807)", false},
    {7, kKindDateTime, 19, "日付型　　F6キーで日時入力補助画面表示", false},
    {11, kKindYesNo, 1, "Yes/No型-Bit-(No・FALSE の場合は 0, Yes・TRUE の場合は 0 以外)", false},
    {16, kKindNumber, 3, "バイト型-TinyInt-(0～255)", false},
    {17, kKindNumber, 3, "バイト型-TinyInt-(0～255)", false},
    {72, kKindNumber, 40, "レプリケーションID型-ReplicationID-(16Byte)", false},
    {131, kKindNumber, 39, "十進型-Decimal-(-10^28-1～10^28-1)", false},
    {133, kKindDateTime, 10, "日付型(yyyymmdd)　　F6キーで日時入力補助画面表示", false},
    {134, kKindDateTime, 8, "時刻型(hhmmss)　　F6キーで日時入力補助画面表示", false},
    {135, kKindDateTime, 19, "日付時刻型(yyyymmddhhmmss)　　F6キーで日時入力補助画面表示", false},
    {201, kKindText, 10, "メモ型-Text-(不完全サポート)", true},
    {203, kKindText, 10, "メモ型-nText-(不完全サポート)", true},
    {205, kKindUnsupported, 10, "OLEオブジェクト型-LongBinary-", true},
}};

struct TypeNames {
    int adoType;
    const char* sqlWord;
    const char* label;
};

// 72 (replication ID) shares the SQL word of 3, so a CREATE TABLE of such a column declares int.
constexpr std::array<TypeNames, 21> kTypeNames{{
    {2, "smallint", "整数型"},
    {3, "int", "長整数型"},
    {4, "single", "単精度浮動小数点型"},
    {5, "double", "倍精度浮動小数点型"},
    {6, "currency", "通貨型"},
    {7, "datetime", "日付型"},
    {133, "datetime", "日付型"},
    {134, "datetime", "日付型"},
    {135, "datetime", "日付型"},
    {11, "bit", "Yes/No型"},
    {16, "byte", "バイト型"},
    {17, "byte", "バイト型"},
    {72, "int", "レプリケーションID型"},
    {129, "char", "テキスト型"},
    {130, "char", "テキスト型"},
    {131, "decimal", "十進型"},
    {200, "varchar", "テキスト型"},
    {201, "longtext", "メモ型"},
    {202, "nvarchar", "テキスト型"},
    {203, "nlongtext", "メモ型"},
    {205, "longbinary", "OLEオブジェクト型"},
}};

}  // namespace

ColumnTypeRule F_ColumnTypeRule(int adoType, int32_t definedSize) {
    for (const auto& t : kTextTypes) {
        if (t.adoType != adoType) continue;
        return {kKindText, static_cast<int16_t>(definedSize),
                QString::fromUtf8(t.before) + QString::number(definedSize) + QStringLiteral("バイト)"), false};
    }
    for (const auto& t : kFixedTypes) {
        if (t.adoType == adoType) return {t.kind, t.inputWidth, QString::fromUtf8(t.description), t.unsupported};
    }
    return {kKindUnsupported, 10, QStringLiteral("(未サポート)"), true};
}

QString F_TypeName(int adoType, bool sqlForm) {
    for (const auto& t : kTypeNames) {
        if (t.adoType == adoType) return QString::fromUtf8(sqlForm ? t.sqlWord : t.label);
    }
    return sqlForm ? QStringLiteral("????") : QStringLiteral("?????");
}

}  // namespace quarnel
