#include <gtest/gtest.h>

#include "catalog/table_def_types.h"
#include "core_fixture.h"

using namespace quarnel;

namespace {

struct TypeCase {
    int adoType;
    int32_t size;
    int kind;
    int width;
    const char* description;
    bool unsupported;
    const char* sqlWord;
    const char* label;
};

const TypeCase kCases[] = {
    {2, 2, 3, 7, "整数型-SmallInt-(-32,768～32,767)", false, "smallint", "整数型"},
    {3, 4, 3, 14, "長整数型-Int-(-2,147,483,648～2,147,483,647)", false, "int", "長整数型"},
    {4, 4, 3, 20, "単精度浮動小数点型-Real-(-3.40E+38～3.40E+38)", false, "single", "単精度浮動小数点型"},
    {5, 8, 3, 20, "倍精度浮動小数点型-Float-(-1.79E+308～1.79E+308)", false, "double", "倍精度浮動小数点型"},
    {6, 8, 3, 20, "通貨型-Money-(-922,337,203,685,477.5808～+922,337,203,685,477.5807)", false, "currency", "通貨型"},
    {7, 8, 2, 19, "日付型　　F6キーで日時入力補助画面表示", false, "datetime", "日付型"},
    {11, 2, 4, 1, "Yes/No型-Bit-(No・FALSE の場合は 0, Yes・TRUE の場合は 0 以外)", false, "bit", "Yes/No型"},
    {16, 1, 3, 3, "バイト型-TinyInt-(0～255)", false, "byte", "バイト型"},
    {17, 1, 3, 3, "バイト型-TinyInt-(0～255)", false, "byte", "バイト型"},
    {72, 16, 3, 40, "レプリケーションID型-ReplicationID-(16Byte)", false, "int", "レプリケーションID型"},
    {129, 10, 1, 10, "文字列型-Char-(10バイト)", false, "char", "テキスト型"},
    {130, 8, 1, 8, "文字列型-nChar-(8バイト)", false, "char", "テキスト型"},
    {131, 19, 3, 39, "十進型-Decimal-(-10^28-1～10^28-1)", false, "decimal", "十進型"},
    {133, 6, 2, 10, "日付型(yyyymmdd)　　F6キーで日時入力補助画面表示", false, "datetime", "日付型"},
    {134, 6, 2, 8, "時刻型(hhmmss)　　F6キーで日時入力補助画面表示", false, "datetime", "日付型"},
    {135, 16, 2, 19, "日付時刻型(yyyymmddhhmmss)　　F6キーで日時入力補助画面表示", false, "datetime", "日付型"},
    {200, 255, 1, 255, "文字列型-VarChar-(255バイト)", false, "varchar", "テキスト型"},
    {201, 1073741823, 1, 10, "メモ型-Text-(不完全サポート)", true, "longtext", "メモ型"},
    {202, 50, 1, 50, "文字列型-nVarChar-(50バイト)", false, "nvarchar", "テキスト型"},
    {203, 536870910, 1, 10, "メモ型-nText-(不完全サポート)", true, "nlongtext", "メモ型"},
    {205, 1073741823, 0, 10, "OLEオブジェクト型-LongBinary-", true, "longbinary", "OLEオブジェクト型"},
    // types neither table knows: binary, var binary, variant
    {128, 16, 0, 10, "(未サポート)", true, "????", "?????"},
    {204, 255, 0, 10, "(未サポート)", true, "????", "?????"},
    {12, 16, 0, 10, "(未サポート)", true, "????", "?????"},
};

}  // namespace

TEST(TableDefTypes, EveryAdoTypeHasItsKindWidthHintAndNames) {
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.adoType);
        const ColumnTypeRule rule = F_ColumnTypeRule(c.adoType, c.size);
        EXPECT_EQ(rule.kind, c.kind);
        EXPECT_EQ(rule.inputWidth, c.width);
        EXPECT_EQ(rule.description, QString::fromUtf8(c.description));
        EXPECT_EQ(rule.unsupported, c.unsupported);
        EXPECT_EQ(F_TypeName(c.adoType, true), QString::fromUtf8(c.sqlWord));
        EXPECT_EQ(F_TypeName(c.adoType, false), QString::fromUtf8(c.label));
    }
}
