/*
 * Turns a property's value into display text. Integers go through std::to_string, floating values
 * through a shortest round-trip printer, and GUIDs and 16-byte binaries through guidText. Decimal
 * and other binaries become fixed notes.
 */
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "jet/catalog/lvprop.h"
#include "jet/common/column_types.h"

namespace jet {
namespace {

// The fewest digits that read back as the same number, so 0.1 prints as 0.1 in either width.
template <typename Real>
std::string shortest(Real d) {
    char buf[40];
    // Whole numbers within ±1e15 print as integers with no exponent, so 3.0 gives "3"; the bound
    // keeps the cast to long long in range.
    if (d == static_cast<Real>(static_cast<long long>(d)) && d < Real(1e15) && d > Real(-1e15)) {
        std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(d));
        return buf;
    }
    // Tries 1 to 17 significant digits and stops at the first that reads back equal after
    // conversion to Real. For the float 0.1f, precision 1 gives "0.1", which converts back to
    // 0.1f, rather than the double's longer digits.
    for (int precision = 1; precision <= 17; ++precision) {
        std::snprintf(buf, sizeof buf, "%.*g", precision, static_cast<double>(d));
        if (static_cast<Real>(std::strtod(buf, nullptr)) == d) break;
    }
    return buf;
}


}  // namespace

std::string propertyValueText(const Property& property) {
    const Value& v = property.value;
    switch (v.kind()) {
        case ValueKind::Null: return "";
        case ValueKind::Boolean: return v.asBoolean() ? "yes" : "no";
        case ValueKind::Byte: return std::to_string(v.asByte());
        case ValueKind::Integer: return std::to_string(v.asInteger());
        case ValueKind::Long: return std::to_string(v.asLong());
        // Currency is held scaled by 10000: a scaled value of 123450 prints as 12.345.
        case ValueKind::Currency: return shortest(static_cast<double>(v.asCurrency().scaled) / 10000.0);
        case ValueKind::Single: return shortest(v.asSingle());
        case ValueKind::Double: return shortest(v.asDouble());
        // A date prints as its raw day count (for example 1.5), not as a calendar date.
        case ValueKind::DateTime: return shortest(v.asDateTime().days);
        case ValueKind::Text: return v.asText();
        case ValueKind::Guid: return guidText(v.asGuid());
        case ValueKind::Binary: {
            const Bytes& b = v.asBinary();
            if (b.size() == 16) {
                GuidValue g;
                std::copy(b.begin(), b.end(), g.bytes.begin());
                return guidText(g);
            }
            return "(binary data of length " + std::to_string(b.size()) + ")";
        }
        case ValueKind::Decimal: return "(decimal)";
    }
    // Reached only for a kind outside the ones listed above.
    return "";
}

}  // namespace jet
