// The record editor's statements and value checks, on a definition made up for each case.
#include <gtest/gtest.h>

#include <vector>

#include "catalog/table_def_types.h"
#include "data/record_statements.h"

using namespace quarnel;

namespace {

// IsPK and IsNullable are stored as -1 for true and 0 for false.
ColumnInfo col(const char* name, int kind, int adoType = 0, bool pk = false, bool nullable = true) {
    ColumnInfo c;
    c.Name = QString::fromUtf8(name);
    c.Kind = kind;
    c.ADOType = static_cast<int16_t>(adoType);
    c.IsPK = pk ? -1 : 0;
    c.IsNullable = nullable ? -1 : 0;
    return c;
}

// A key of a number A and a text B, then a text C, a date D, a yes/no E and an OLE object F.
const std::vector<ColumnInfo> kColumns = {col("A", kKindNumber, 3, true, false), col("B", kKindText, 202, true, false),
                                          col("C", kKindText, 202), col("D", kKindDateTime, 7),
                                          col("E", kKindYesNo, 11, false, false), col("F", kKindUnsupported, 205)};

// The flag tells whether the table has a primary key. Without one, statements compare every column
// that can be compared.
RecordTable table(bool withKey = true) { return {QStringLiteral("T"), kColumns, withKey}; }

}  // namespace

TEST(RecordStatements, LiteralsByKind) {
    // Text is quoted with single quotes doubled. Numbers lose separators, spaces and a plus sign.
    // Dates are normalised, yes/no becomes True or False, and unsupported kinds give an empty
    // literal.
    struct Case {
        const char* text;
        int kind;
        const char* literal;
    } cases[] = {
        {"O'Neil", kKindText, "'O''Neil'"},
        {"日本語", kKindText, "'日本語'"},
        {"", kKindText, "''"},
        {"1,234.5", kKindNumber, "1234.5"},
        {" -12 ", kKindNumber, "-12"},
        {"+7", kKindNumber, "7"},
        // Decimals and currency keep every digit.
        {"1234567890123456789.0123", kKindNumber, "1234567890123456789.0123"},
        {"2003/2/5 9:03", kKindDateTime, "#2003/02/05 9:03:00#"},
        {"2003-02-05", kKindDateTime, "#2003/02/05#"},
        {"13:45:10", kKindDateTime, "#13:45:10#"},
        {"0", kKindYesNo, "False"},
        {"-1", kKindYesNo, "True"},
        {"True", kKindYesNo, "True"},
        {"false", kKindYesNo, "False"},
        {"x", kKindUnsupported, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(F_ValueLiteral(QString::fromUtf8(c.text), c.kind), QString::fromUtf8(c.literal)) << c.text;
}

// An empty value fails for a number but passes for text. "-.5" counts as a number while "1-2" does
// not.
TEST(RecordStatements, ValueChecksByKind) {
    struct Case {
        const char* text;
        int kind;
        bool ok;
    } cases[] = {
        {"2003/02/05", kKindDateTime, true}, {"9:03", kKindDateTime, true},   {"2003/13/05", kKindDateTime, false},
        {"abc", kKindDateTime, false},       {"1,234.5", kKindNumber, true},  {"-.5", kKindNumber, true},
        {"1-2", kKindNumber, false},         {"", kKindNumber, false},        {"12a", kKindNumber, false},
        {"0", kKindYesNo, true},             {"Yes", kKindYesNo, true},       {"maybe", kKindYesNo, false},
        {"anything", kKindText, true},       {"", kKindText, true},
    };
    for (const Case& c : cases) EXPECT_EQ(F_CheckValue(QString::fromUtf8(c.text), c.kind), c.ok) << c.text;
}

// An empty result means the value is in range. The warning text shows the bound with thousand
// separators. Type 5 has no bound here, so "1e300" passes.
TEST(RecordStatements, RangeWarningsByType) {
    struct Case {
        const char* text;
        int adoType;
        const char* warning;
    } cases[] = {
        {"256", 17, "このカラムの最大値は 255 です！"},
        {"255", 17, ""},
        {"-1", 16, "このカラムの最小値は 0 です！"},
        {"32768", 2, "このカラムの最大値は 32,767 です！"},
        {"-32,769", 2, "このカラムの最小値は -32,768 です！"},
        {"3000000000", 3, "このカラムの最大値は 2,147,483,647 です！"},
        {"-2147483649", 3, "このカラムの最小値は -2,147,483,648 です！"},
        {"2147483647", 3, ""},
        {"922337203685478", 6, "このカラムの最大値は 922,337,203,685,477 です！"},
        {"-922337203685478", 6, "このカラムの最小値は -922,337,203,685,477 です！"},
        {"1e300", 5, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(F_RangeWarning(QString::fromUtf8(c.text), c.adoType), QString::fromUtf8(c.warning)) << c.text;
}

TEST(RecordStatements, RereadQueryUsesTheKeyCells) {
    // The key cells come from the tab-separated row. Cells past the key columns are ignored, and
    // "NULL" becomes Is Null.
    EXPECT_EQ(F_RereadSQL(table(), "1\tx\tc\t2003/01/05\tTrue\t未対応"),
              "SELECT *\r\n  FROM [T]\r\n WHERE [A] = 1\r\n   AND [B] = 'x'");
    EXPECT_EQ(F_RereadSQL(table(), "NULL\tO'Neil\tc"), "SELECT *\r\n  FROM [T]\r\n WHERE [A] Is Null\r\n   AND [B] = 'O''Neil'");
    // Without a primary key every column counts, except the one that cannot be compared.
    EXPECT_EQ(F_RereadSQL(table(false), "1\tx\tNULL\t2003/01/05 9:03:07\tFalse\t未対応"),
              "SELECT *\r\n  FROM [T]\r\n WHERE [A] = 1\r\n   AND [B] = 'x'\r\n   AND [C] Is Null\r\n"
              "   AND [D] = #2003/01/05 9:03:07#\r\n   AND [E] = False");
    // When the only column cannot be compared, no query is made and the result is empty.
    const std::vector<ColumnInfo> onlyObject = {col("F", kKindUnsupported, 205)};
    EXPECT_EQ(F_RereadSQL({QStringLiteral("T"), onlyObject, false}, "未対応"), "");
}

TEST(RecordStatements, InsertUpdateAndDelete) {
    // Each value carries its text and whether its NULL box is ticked. The unsupported column F is
    // ticked and is inserted as NULL.
    const std::vector<FieldValue> fields = {{"1"},          {"x"},           {"", true},
                                            {"2003/2/5"},   {"-1"},          {"", true}};
    EXPECT_EQ(F_InsertSQL(table(), fields), "INSERT INTO [T] VALUES(1, 'x', NULL, #2003/02/05#, True, NULL)");
    EXPECT_EQ(F_MakeWhere(table(), fields), " WHERE [A] = 1\r\n   AND [B] = 'x'");
    EXPECT_EQ(F_DeleteSQL(table(), fields), "DELETE FROM [T]\r\n WHERE [A] = 1\r\n   AND [B] = 'x'");
    // Only the flagged columns C and D go into SET, and an all-false list gives an empty SET.
    const std::vector<bool> changed = {false, false, true, true, false, false};
    EXPECT_EQ(F_UpdateSQL(table(), fields, changed, F_MakeWhere(table(), fields)),
              "UPDATE [T]\r\n   SET [C] = NULL,\r\n       [D] = #2003/02/05#\r\n WHERE [A] = 1\r\n   AND [B] = 'x'");
    EXPECT_EQ(F_MakeSet(table(), fields, std::vector<bool>(6, false)), "");
    // A ticked NULL box in a key column of a table without a key.
    EXPECT_EQ(F_MakeWhere(table(false), fields),
              " WHERE [A] = 1\r\n   AND [B] = 'x'\r\n   AND [C] IS NULL\r\n   AND [D] = #2003/02/05#\r\n   AND [E] = True");
}

TEST(RecordStatements, RecordTextRoundTripsAndCommaNumbers) {
    const RecordText record{{"1", "", "x"}, {"", "NULL", ""}};
    const QString text = F_JoinRecordText(record);
    // Values and markers are each joined by tabs, and the two lines by CRLF. Empty cells survive
    // the round trip.
    EXPECT_EQ(text, "1\t\tx\r\n\tNULL\t");
    const RecordText back = F_SplitRecordText(text);
    EXPECT_EQ(back.values, record.values);
    EXPECT_EQ(back.markers, record.markers);
    // Comma text rounds to a whole number, so 1234567.6 becomes 1,234,568.
    EXPECT_EQ(F_CommaNumberText("1234567.6"), "1,234,568");
    EXPECT_EQ(F_CommaNumberText("-12"), "-12");
}
