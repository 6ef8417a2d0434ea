#pragma once
// The two tables that turn an ADO type code into what the screens need: the input rule of the
// record editor (value kind, input width, hint text) and the type's name, either as the SQL word
// of a CREATE TABLE or as the Japanese label of the column lists.
#include <QString>

#include <cstdint>

namespace quarnel {

// Value categories of ColumnInfo::Kind.
enum ColumnKind : int { kKindUnsupported = 0, kKindText = 1, kKindDateTime = 2, kKindNumber = 3, kKindYesNo = 4 };

struct ColumnTypeRule {
    int kind = kKindUnsupported;
    int16_t inputWidth = 10;
    QString description;       // the part of TypeHint after the name
    bool unsupported = false;  // the record editor cannot edit such a column in full
};

// The input rule of a type; `definedSize` is the width and the size shown for text types.
ColumnTypeRule F_ColumnTypeRule(int adoType, int32_t definedSize);

// The SQL type word when `sqlForm` is true ("varchar", "int", ...), the Japanese label otherwise
// ("テキスト型", ...); "????" and "?????" for a type neither table knows.
QString F_TypeName(int adoType, bool sqlForm);

}  // namespace quarnel
