#include "cli/import_value.h"

#include <charconv>

#include "cli/csv_format.h"

namespace jet::csv {

namespace {

// The shortest round-trip form the export writes, read exactly as that type; nullopt for any
// other form (thousands commas, exponents, blanks), which the engine then reads.
template <typename T>
std::optional<T> exactNumber(const std::string& text) {
    T v{};
    auto r = std::from_chars(text.data(), text.data() + text.size(), v, std::chars_format::fixed);
    if (r.ec != std::errc() || r.ptr != text.data() + text.size()) return std::nullopt;
    return v;
}

}  // namespace

FieldValue importFieldValue(const CsvField& field, ValueKind kind, const ExportOptions& options) {
    if (kind == ValueKind::Binary && options.binary == BinaryStyle::Omit) return {};
    if (!field.quoted && field.text == options.nullText) return {Value()};
    switch (kind) {
        case ValueKind::Binary: {
            auto bytes = options.binary == BinaryStyle::Base64 ? parseBase64(field.text) : parseHex(field.text);
            if (!bytes)
                return {std::nullopt,
                        options.binary == BinaryStyle::Base64 ? FieldProblem::NotBase64 : FieldProblem::NotHex};
            return {Value::binary(std::move(*bytes))};
        }
        case ValueKind::DateTime:
            if (auto days = parseDateTime(field.text, options.dateFormat)) return {Value::dateTime(*days)};
            // Without a pattern of the user's, the engine reads the date forms Jet knows.
            if (!options.dateFormat.empty()) return {std::nullopt, FieldProblem::NotDate};
            break;
        case ValueKind::Double:
            if (auto d = exactNumber<double>(field.text)) return {Value::dbl(*d)};
            break;
        case ValueKind::Single:
            if (auto f = exactNumber<float>(field.text)) return {Value::single(*f)};
            break;
        default: break;
    }
    return {Value::text(field.text)};
}

}  // namespace jet::csv
