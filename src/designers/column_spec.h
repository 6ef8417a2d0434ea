#pragma once
// One column as the designers and the column dictionary hold it: six texts joined by tabs
// (name, type label, size, NOT NULL mark, quoted default, UNIQUE mark), and the table of the
// thirteen type labels the designers offer with the SQL type word each stands for.
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace quarnel {

struct DesignerType {
    const char* label;    // what the lists and the type box show
    const char* sqlWord;  // what a CREATE or ALTER TABLE writes for it
    bool takesLength;     // only text columns are given a length
    char quote;           // the character a typed default is enclosed in; 0 keeps it as typed
};

inline constexpr int kDesignerTypeCount = 13;
inline constexpr int kTextTypeIndex = 10;
const std::array<DesignerType, kDesignerTypeCount>& designerTypes();

// The label's position in the table, compared exactly; -1 for a label the table does not hold.
int F_DesignerTypeIndex(const QString& label);
// The SQL word of the label; empty for a label the table does not hold.
QString F_DesignerTypeSQL(const QString& label);

// The default as the column's type wants it in a statement: dates in '#', texts and memos in
// '\'', missing quotes added at whichever end lacks one; other types and an empty text unchanged.
QString F_QuoteDefault(const QString& text, const QString& label);

enum MarkKind { kNullMark = 0, kUniqueMark = 1 };
// "×" for "NOT NULL" or "×" (kind 0), "○" for "UNIQUE" or "○" (kind 1); an empty text for
// anything else, after blanks are trimmed. Case matters.
QString F_GetMark(const QString& text, int kind);

// Blanks (U+0020 only) removed at both ends; other white space is part of a name.
QString F_TrimBlanks(const QString& text);

inline constexpr int kColumnSpecFields = 6;
inline const QString kNotNullMark = QStringLiteral("×");
inline const QString kUniqueMarkText = QStringLiteral("○");

struct ColumnSpec {
    QString Name;
    QString TypeLabel;
    QString Size = QStringLiteral("0");
    QString NotNullMark;
    QString DefaultText;
    QString UniqueMark;

    QStringList cells() const;
    // The six fields joined by tabs.
    QString text() const;
    // The six fields of a text that splits into exactly six, each trimmed; nullopt otherwise.
    static std::optional<ColumnSpec> parse(const QString& text);
    static ColumnSpec fromCells(const QStringList& cells);
};

}  // namespace quarnel
