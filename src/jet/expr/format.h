#pragma once
// Format(value, format) as a Japanese system gives it: the named formats ("General Number",
// "Currency", "Fixed", "Standard", "Percent", "Scientific", "Yes/No", "True/False", "On/Off",
// "General Date", "Long Date", "Medium Date", "Short Date", "Long Time", "Medium Time",
// "Short Time") and user-defined number, date/time and text formats, including the Japanese
// tokens aaa/aaaa (weekday), g/gg/ggg (era) and e/ee (era year).
#include <string>
#include <string_view>

#include "jet/common/value.h"

namespace jet::sql {

// The result text; Null gives "" unless the format has a fourth (Null) section.
std::string formatValue(const Value& v, std::string_view format);

// Date/time formatting on its own (also used for "Long Date" etc.).
std::string formatDateTime(double serial, std::string_view format);

// Japanese locale names.
std::string monthNameJa(int month, bool abbreviate);        // "1月" / "1"
std::string weekdayNameJa(int weekday, bool abbreviate);    // 1 = "日曜日" / "日"

}  // namespace jet::sql
