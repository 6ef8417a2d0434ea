#pragma once
// The line format of the CSV and TXT data export: every value that is not NULL in double quotes
// with its own double quotes doubled, numbers and dates included; NULL and values of unsupported
// columns (binary, OLE objects) as an empty field; CRLF after every line.
#include <string>
#include <vector>

#include "jet/common/error.h"

namespace jet::ado {
class Recordset;
}

namespace quarnel {

// The names of fields 0..lastColumn of the result in double quotes, as they are; the result's
// "item not found" error when it has fewer fields.
jet::Result<std::string> F_TextDataHeader(const jet::ado::Recordset& rs, int lastColumn, char separator);

// The current row of the result. `kinds` are the column kinds by field; a field beyond them
// counts as text. UTF-8.
jet::Result<std::string> F_TextDataLine(const jet::ado::Recordset& rs, const std::vector<int>& kinds, char separator);

}  // namespace quarnel
