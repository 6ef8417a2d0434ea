#pragma once
// Implicit and explicit conversions between Jet values, with the expression service's rules and
// errors: text that does not read as the wanted type is a type mismatch, a number outside the
// target's range is an overflow, Null where a value is needed is an invalid use of Null.
// Errors are raised as JetException (see value_ops_errors.h).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "jet/common/value.h"

namespace jet::sql {

// Numbers written in text as CDbl/CInt read them: blanks around, a sign, digits with optional
// thousands commas, a decimal point, an exponent, or &H/&O radix forms. nullopt when unreadable.
std::optional<double> parseNumberText(std::string_view text);

// Val(): reads the longest numeric prefix, skipping blanks, tabs and line feeds anywhere; 0 when
// nothing reads.
double valOfText(std::string_view text);

// The text form of a value as CStr gives it on a Japanese system: dates "2003/01/05 9:05:03"
// (date alone at midnight, time alone on day zero), doubles with 15 significant digits, singles
// with 7, currency and decimals exact, booleans "True"/"False". Null raises invalid use of Null.
std::string toText(const Value& v);
// The same, but Null gives an empty text (for & and functions that treat Null as "").
std::string toTextOrEmpty(const Value& v);
// The date/time text alone (as used by toText for dates).
std::string dateTimeText(double serial);
// Plain number texts used by the formatters.
std::string doubleText(double d, int significantDigits = 15);

bool isNumericKind(ValueKind k);   // Byte .. Decimal, Boolean, DateTime count as numbers
double toDouble(const Value& v);   // text read with parseNumberText; dates as serials
int16_t toInteger(const Value& v); // rounds half to even
int32_t toLong(const Value& v);    // rounds half to even
uint8_t toByte(const Value& v);
float toSingle(const Value& v);
CurrencyValue toCurrency(const Value& v);  // rounds half to even at four decimals
DecimalValue toDecimal(const Value& v);
double toDateSerial(const Value& v);       // text read with parseDateText; numbers as serials
bool toBoolean(const Value& v);            // "True"/"False" or a number; 0 is False

// The C... conversion functions by target kind (CInt = Integer, CDate = DateTime, CStr = Text).
Value convertTo(const Value& v, ValueKind target);

// Decimal helpers (value = sign * magnitude / 10^scale).
double decimalToDouble(const DecimalValue& d);
std::string decimalText(const DecimalValue& d);
std::optional<DecimalValue> decimalFromDouble(double d);
std::optional<DecimalValue> parseDecimalText(std::string_view text);

// Rounds half to even, as CInt/CLng/Round do.
double roundHalfEven(double d);

}  // namespace jet::sql
