#include <cstdio>
#include <cstdlib>

#include "jet/catalog/lvprop.h"

namespace jet {
namespace {

// The fewest digits that read back as the same number, so 0.1 prints as 0.1 in either width.
template <typename Real>
std::string shortest(Real d) {
    char buf[40];
    if (d == static_cast<Real>(static_cast<long long>(d)) && d < Real(1e15) && d > Real(-1e15)) {
        std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(d));
        return buf;
    }
    for (int precision = 1; precision <= 17; ++precision) {
        std::snprintf(buf, sizeof buf, "%.*g", precision, static_cast<double>(d));
        if (static_cast<Real>(std::strtod(buf, nullptr)) == d) break;
    }
    return buf;
}

std::string guidText(const uint8_t* b) {
    // The first three groups are stored little-endian, the last two byte by byte.
    char buf[40];
    std::snprintf(buf, sizeof buf, "{%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                  b[3], b[2], b[1], b[0], b[5], b[4], b[7], b[6], b[8], b[9], b[10], b[11], b[12], b[13], b[14],
                  b[15]);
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
        case ValueKind::Currency: return shortest(static_cast<double>(v.asCurrency().scaled) / 10000.0);
        case ValueKind::Single: return shortest(v.asSingle());
        case ValueKind::Double: return shortest(v.asDouble());
        case ValueKind::DateTime: return shortest(v.asDateTime().days);
        case ValueKind::Text: return v.asText();
        case ValueKind::Guid: return guidText(v.asGuid().bytes.data());
        case ValueKind::Binary: {
            const Bytes& b = v.asBinary();
            if (b.size() == 16) return guidText(b.data());
            return "(binary data of length " + std::to_string(b.size()) + ")";
        }
        case ValueKind::Decimal: return "(decimal)";
    }
    return "";
}

}  // namespace jet
