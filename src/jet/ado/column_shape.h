#pragma once
// What a provider knows about one column of a table or of a query result, before it is turned into
// an ADO field: the Jet type and the facts that decide the ADO type code, size and attributes.
#include <cstdint>
#include <string>

#include "jet/common/value.h"

namespace jet::ado {

struct ColumnShape {
    std::string name;
    ColumnType type = ColumnType::Text;
    int32_t maxLength = 0;     // characters for Text, bytes for Binary; unused otherwise
    uint8_t precision = 0;     // Decimal only
    uint8_t scale = 0;         // Decimal only
    bool nullable = true;
    bool autoNumber = false;
    bool fixedLength = false;  // Text or Binary stored at a fixed length
    bool updatable = true;     // false for computed query columns
};

}  // namespace jet::ado
