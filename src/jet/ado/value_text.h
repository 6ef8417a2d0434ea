#pragma once
// The text a value turns into when a recordset hands it out as a string (GetString), as a
// Japanese system writes it: dates "2003/01/05 9:03:07", Yes/No "True"/"False".
#include <string>

#include "jet/common/value.h"

namespace jet::ado {

std::string valueText(const Value& v);

// "yyyy/mm/dd hh:nn:ss" with two-digit hours, or nothing for a null date: the layout the object
// lists use for DATE_CREATED and DATE_MODIFIED.
std::string dateTimeText(double days);

}  // namespace jet::ado
