#pragma once
// One value type for every Jet column type and every SQL expression result.
// Text is UTF-8 inside the engine; the file's own encoding is applied at the storage edge.
#include <array>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace jet {

// The Jet column type codes as stored in the table definition (and MSysObjects/LvProp).
enum class ColumnType : uint8_t {
    Boolean = 0x01,
    Byte = 0x02,
    Integer = 0x03,   // 16-bit
    Long = 0x04,      // 32-bit
    Currency = 0x05,  // 64-bit scaled by 10,000
    Single = 0x06,
    Double = 0x07,
    DateTime = 0x08,
    Binary = 0x09,    // up to 255 bytes
    Text = 0x0A,      // up to 255 characters
    OLE = 0x0B,       // long binary
    Memo = 0x0C,      // long text
    Unknown0D = 0x0D,
    Guid = 0x0F,      // replication ID
    Numeric = 0x10,   // Decimal
};

enum class ValueKind : uint8_t {
    Null, Boolean, Byte, Integer, Long, Currency, Single, Double, DateTime, Text, Binary, Guid, Decimal
};

struct CurrencyValue {  // exact, scaled by 10,000
    int64_t scaled = 0;
    friend bool operator==(const CurrencyValue&, const CurrencyValue&) = default;
};

struct DateTimeValue {  // days since 1899-12-30; the fraction is the time of day
    double days = 0;
    friend bool operator==(const DateTimeValue&, const DateTimeValue&) = default;
};

struct GuidValue {
    std::array<uint8_t, 16> bytes{};
    friend bool operator==(const GuidValue&, const GuidValue&) = default;
};

struct DecimalValue {  // value = (negative ? -1 : 1) * magnitude / 10^scale; magnitude < 2^96
    unsigned __int128 magnitude = 0;
    uint8_t scale = 0;
    bool negative = false;
    friend bool operator==(const DecimalValue&, const DecimalValue&) = default;
};

using Bytes = std::vector<uint8_t>;

class Value {
public:
    Value() = default;  // Null
    static Value null() { return Value(); }
    static Value boolean(bool b) { Value v; v.data_ = b; return v; }
    static Value byte(uint8_t b) { Value v; v.data_ = b; return v; }
    static Value integer(int16_t i) { Value v; v.data_ = i; return v; }
    static Value longInt(int32_t i) { Value v; v.data_ = i; return v; }
    static Value currency(int64_t scaled) { Value v; v.data_ = CurrencyValue{scaled}; return v; }
    static Value single(float f) { Value v; v.data_ = f; return v; }
    static Value dbl(double d) { Value v; v.data_ = d; return v; }
    static Value dateTime(double days) { Value v; v.data_ = DateTimeValue{days}; return v; }
    static Value text(std::string utf8) { Value v; v.data_ = std::move(utf8); return v; }
    static Value binary(Bytes b) { Value v; v.data_ = std::move(b); return v; }
    static Value guid(const GuidValue& g) { Value v; v.data_ = g; return v; }
    static Value decimal(const DecimalValue& d) { Value v; v.data_ = d; return v; }

    ValueKind kind() const { return static_cast<ValueKind>(data_.index()); }
    bool isNull() const { return data_.index() == 0; }

    bool asBoolean() const { return std::get<bool>(data_); }
    uint8_t asByte() const { return std::get<uint8_t>(data_); }
    int16_t asInteger() const { return std::get<int16_t>(data_); }
    int32_t asLong() const { return std::get<int32_t>(data_); }
    CurrencyValue asCurrency() const { return std::get<CurrencyValue>(data_); }
    float asSingle() const { return std::get<float>(data_); }
    double asDouble() const { return std::get<double>(data_); }
    DateTimeValue asDateTime() const { return std::get<DateTimeValue>(data_); }
    const std::string& asText() const { return std::get<std::string>(data_); }
    const Bytes& asBinary() const { return std::get<Bytes>(data_); }
    const GuidValue& asGuid() const { return std::get<GuidValue>(data_); }
    const DecimalValue& asDecimal() const { return std::get<DecimalValue>(data_); }

    friend bool operator==(const Value&, const Value&) = default;

private:
    // The order of alternatives matches ValueKind.
    std::variant<std::monostate, bool, uint8_t, int16_t, int32_t, CurrencyValue, float, double,
                 DateTimeValue, std::string, Bytes, GuidValue, DecimalValue>
        data_;
};

}  // namespace jet
