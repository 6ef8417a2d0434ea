#pragma once
// The CSV form of engine values, shared by `qrnl export` and `qrnl sql` (RFC 4180, UTF-8):
//   NULL           an empty, unquoted field
//   Text           always quoted, inner quotes doubled (so "" is an empty text, not NULL)
//   numbers        plain decimal with "." and no exponent; Single/Double in their shortest
//                  round-trip form; Currency and Decimal without trailing zeros
//   Date/Time      YYYY-MM-DD HH:MM:SS
//   Yes/No         1 or 0
//   Binary/OLE     uppercase hexadecimal
//   GUID           {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "jet/common/value.h"

namespace jet::csv {

inline constexpr std::string_view kLineEnd = "\r\n";

void appendField(std::string& out, const Value& v);
void appendQuoted(std::string& out, std::string_view text);
// A whole record: fields separated by commas, ended by kLineEnd.
void appendRecord(std::string& out, const std::vector<Value>& values);
void appendHeader(std::string& out, const std::vector<std::string>& names);

// The pieces, for callers that format single values the same way.
void appendDouble(std::string& out, double d);
void appendSingle(std::string& out, float f);
void appendCurrency(std::string& out, int64_t scaled);
void appendDecimal(std::string& out, const DecimalValue& d);
void appendDateTime(std::string& out, double days);
// The date by a strftime-like pattern: %Y %y %m %d %H %M %S %F %T %%; other text as it stands.
void appendFormattedDateTime(std::string& out, double days, std::string_view format);

struct DateTimeParts {
    unsigned year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};
// False for a number outside Jet's dates (100-01-01 to 9999-12-31).
bool dateTimeParts(double days, DateTimeParts& parts);
void appendGuid(std::string& out, const GuidValue& g);
void appendHex(std::string& out, const Bytes& bytes);

// The readers of what the functions above write, for importing it again.
// A date in the pattern's form (empty: YYYY-MM-DD HH:MM:SS); nullopt when the text does not fit
// the pattern or names no day between 100-01-01 and 9999-12-31.
std::optional<double> parseDateTime(std::string_view text, std::string_view format = {});
// Hexadecimal digits, either case, two a byte; nullopt for anything else.
std::optional<Bytes> parseHex(std::string_view text);

}  // namespace jet::csv
