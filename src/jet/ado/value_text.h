#pragma once
// The text a value turns into when a recordset hands it out as a string (GetString), as a
// Japanese system writes it: dates "2003/01/05 9:03:07", Yes/No "True"/"False".
#include <optional>
#include <string>
#include <string_view>

#include "jet/common/value.h"

namespace jet::ado {

std::string valueText(const Value& v);

// "yyyy/mm/dd hh:nn:ss" with two-digit hours, or nothing for a null date: the layout the object
// lists use for DATE_CREATED and DATE_MODIFIED.
std::string dateTimeText(double days);

// The reverse of a date's text: a date and/or time typed as a Japanese system reads it
// ("2003/01/05", "2003-1-5", "2003/01/05 9:05:03", "9:05"), as days since 1899-12-30; nothing
// when the text is not a date or time.
std::optional<double> dateFromText(std::string_view text);

}  // namespace jet::ado
