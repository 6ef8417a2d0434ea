#include "cli/record_format.h"

#include <cmath>

#include "cli/csv_format.h"

namespace jet::csv {

ExportOptions ExportOptions::forFormat(OutputFormat f) {
    ExportOptions o;
    o.format = f;
    if (f == OutputFormat::Tsv) {
        o.delimiter = '\t';
        o.quote = QuoteStyle::Minimal;
    }
    if (f != OutputFormat::Csv) o.lineEnd = "\n";
    return o;
}

std::optional<OutputFormat> outputFormatNamed(std::string_view name) {
    if (name == "csv") return OutputFormat::Csv;
    if (name == "tsv") return OutputFormat::Tsv;
    if (name == "json") return OutputFormat::Json;
    if (name == "jsonl" || name == "ndjson") return OutputFormat::Jsonl;
    if (name == "insert" || name == "sql") return OutputFormat::Insert;
    return std::nullopt;
}

std::optional<QuoteStyle> quoteStyleNamed(std::string_view name) {
    if (name == "text") return QuoteStyle::Text;
    if (name == "minimal") return QuoteStyle::Minimal;
    if (name == "all") return QuoteStyle::All;
    if (name == "none") return QuoteStyle::None;
    return std::nullopt;
}

std::optional<BinaryStyle> binaryStyleNamed(std::string_view name) {
    if (name == "hex") return BinaryStyle::Hex;
    if (name == "base64") return BinaryStyle::Base64;
    if (name == "omit") return BinaryStyle::Omit;
    return std::nullopt;
}

void appendBase64(std::string& out, const Bytes& bytes) {
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        uint32_t n = uint32_t(bytes[i]) << 16 | uint32_t(bytes[i + 1]) << 8 | bytes[i + 2];
        for (int shift : {18, 12, 6, 0}) out.push_back(kAlphabet[n >> shift & 63]);
    }
    if (i < bytes.size()) {
        uint32_t n = uint32_t(bytes[i]) << 16 | (i + 1 < bytes.size() ? uint32_t(bytes[i + 1]) << 8 : 0);
        out.push_back(kAlphabet[n >> 18 & 63]);
        out.push_back(kAlphabet[n >> 12 & 63]);
        out.push_back(i + 1 < bytes.size() ? kAlphabet[n >> 6 & 63] : '=');
        out.push_back('=');
    }
}

std::optional<Bytes> parseBase64(std::string_view text) {
    auto sextet = [](char c) -> int {
        if (c >= 'A' && c <= 'Z') return c - 'A';
        if (c >= 'a' && c <= 'z') return c - 'a' + 26;
        if (c >= '0' && c <= '9') return c - '0' + 52;
        if (c == '+') return 62;
        if (c == '/') return 63;
        return -1;
    };
    if (text.size() % 4 != 0) return std::nullopt;
    Bytes bytes;
    bytes.reserve(text.size() / 4 * 3);
    for (size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        const int padding = last ? (text[i + 3] == '=') + (text[i + 2] == '=') : 0;
        if (padding == 1 && text[i + 2] == '=') return std::nullopt;  // "x=y=" is no padding
        uint32_t n = 0;
        for (int k = 0; k < 4; ++k) {
            const int v = k >= 4 - padding ? 0 : sextet(text[i + size_t(k)]);
            if (v < 0) return std::nullopt;
            n = n << 6 | uint32_t(v);
        }
        bytes.push_back(uint8_t(n >> 16));
        if (padding < 2) bytes.push_back(uint8_t(n >> 8));
        if (padding < 1) bytes.push_back(uint8_t(n));
    }
    return bytes;
}

namespace {

void appendJsonString(std::string& out, std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    out.push_back('"');
    for (char c : text) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    out += "\\u00";
                    out.push_back(kHex[c >> 4]);
                    out.push_back(kHex[c & 15]);
                } else {
                    out.push_back(c);
                }
        }
    }
    out.push_back('"');
}

bool isFiniteNumber(const Value& v) {
    if (v.kind() == ValueKind::Double) return std::isfinite(v.asDouble());
    if (v.kind() == ValueKind::Single) return std::isfinite(v.asSingle());
    return true;
}

}  // namespace

RecordFormatter::RecordFormatter(ExportOptions options, std::string table, std::vector<std::string> columns)
    : options_(std::move(options)), columns_(std::move(columns)) {
    const ExportOptions plain;
    plainCsv_ = options_.format == OutputFormat::Csv && options_.delimiter == plain.delimiter &&
                options_.quote == plain.quote && options_.lineEnd == plain.lineEnd && options_.dateFormat.empty() &&
                options_.binary == plain.binary && options_.nullText.empty();
    for (const auto& c : columns_) {
        std::string key;
        appendJsonString(key, c);
        jsonKeys_.push_back(key + ":");
    }
    insertHead_ = "INSERT INTO " + quoteName(options_.dialect, table) + " (";
    for (size_t i = 0; i < columns_.size(); ++i) {
        if (i) insertHead_ += ", ";
        appendQuotedName(insertHead_, options_.dialect, columns_[i]);
    }
    insertHead_ += ") VALUES (";
}

void RecordFormatter::start(std::string& out) {
    switch (options_.format) {
        case OutputFormat::Csv:
        case OutputFormat::Tsv:
            if (!options_.header) return;
            if (plainCsv_) return appendHeader(out, columns_);
            for (size_t i = 0; i < columns_.size(); ++i) {
                if (i) out.push_back(options_.delimiter);
                delimitedText(out, columns_[i], false);
            }
            out += options_.lineEnd;
            return;
        case OutputFormat::Json: out += "["; return;
        case OutputFormat::Jsonl: return;
        case OutputFormat::Insert:
            if (options_.transaction && options_.dialect != Dialect::Access) out += "BEGIN;\n";
            return;
    }
}

void RecordFormatter::record(std::string& out, const std::vector<Value>& values) {
    switch (options_.format) {
        case OutputFormat::Csv:
        case OutputFormat::Tsv:
            if (plainCsv_) appendRecord(out, values);
            else delimitedRecord(out, values);
            break;
        case OutputFormat::Json:
            out += records_ ? ",\n" : "\n";
            jsonObject(out, values);
            break;
        case OutputFormat::Jsonl:
            jsonObject(out, values);
            out.push_back('\n');
            break;
        case OutputFormat::Insert: insertStatement(out, values); break;
    }
    ++records_;
}

void RecordFormatter::end(std::string& out) {
    if (options_.format == OutputFormat::Json) out += records_ ? "\n]\n" : "]\n";
    if (options_.format != OutputFormat::Insert) return;
    if (options_.rowsPerInsert > 1 && records_ % options_.rowsPerInsert != 0) out += ";\n";
    if (options_.transaction && options_.dialect != Dialect::Access) out += "COMMIT;\n";
}

void RecordFormatter::delimitedRecord(std::string& out, const std::vector<Value>& values) {
    for (size_t i = 0; i < values.size(); ++i) {
        if (i) out.push_back(options_.delimiter);
        delimitedField(out, values[i]);
    }
    out += options_.lineEnd;
}

void RecordFormatter::delimitedText(std::string& out, std::string_view text, bool isText) {
    bool quote = false;
    switch (options_.quote) {
        case QuoteStyle::Text: quote = isText || text.find_first_of("\"\r\n") != std::string_view::npos ||
                                       text.find(options_.delimiter) != std::string_view::npos;
            break;
        case QuoteStyle::Minimal:
            quote = (isText && text.empty()) || text.find_first_of("\"\r\n") != std::string_view::npos ||
                    text.find(options_.delimiter) != std::string_view::npos;
            break;
        case QuoteStyle::All: quote = true; break;
        case QuoteStyle::None: quote = false; break;
    }
    if (quote) appendQuoted(out, text);
    else out += text;
}

void RecordFormatter::delimitedField(std::string& out, const Value& v) {
    scratch_.clear();
    switch (v.kind()) {
        case ValueKind::Null: out += options_.nullText; return;
        case ValueKind::Text: return delimitedText(out, v.asText(), true);
        case ValueKind::DateTime: dateText(scratch_, v.asDateTime().days); break;
        case ValueKind::Binary:
            if (!binaryText(scratch_, v.asBinary())) {
                out += options_.nullText;
                return;
            }
            break;
        default: appendField(scratch_, v); break;
    }
    delimitedText(out, scratch_, false);
}

void RecordFormatter::jsonObject(std::string& out, const std::vector<Value>& values) {
    out.push_back('{');
    for (size_t i = 0; i < values.size(); ++i) {
        if (i) out.push_back(',');
        out += jsonKeys_[i];
        jsonValue(out, values[i]);
    }
    out.push_back('}');
}

void RecordFormatter::jsonValue(std::string& out, const Value& v) {
    scratch_.clear();
    switch (v.kind()) {
        case ValueKind::Null: out += "null"; return;
        case ValueKind::Boolean: out += v.asBoolean() ? "true" : "false"; return;
        case ValueKind::Text: appendJsonString(out, v.asText()); return;
        case ValueKind::DateTime:
            dateText(scratch_, v.asDateTime().days);
            appendJsonString(out, scratch_);
            return;
        case ValueKind::Binary:
            if (binaryText(scratch_, v.asBinary())) appendJsonString(out, scratch_);
            else out += "null";
            return;
        case ValueKind::Guid:
            appendGuid(scratch_, v.asGuid());
            appendJsonString(out, scratch_);
            return;
        default:
            if (isFiniteNumber(v)) appendField(out, v);
            else out += "null";  // JSON has no NaN or infinity
            return;
    }
}

void RecordFormatter::insertStatement(std::string& out, const std::vector<Value>& values) {
    const size_t n = options_.rowsPerInsert;
    if (n <= 1 || records_ % n == 0) out += insertHead_;
    else out += ",\n(";
    for (size_t i = 0; i < values.size(); ++i) {
        if (i) out += ", ";
        appendLiteral(out, options_.dialect, values[i]);
    }
    out += n > 1 && (records_ + 1) % n != 0 ? ")" : ");\n";
}

void RecordFormatter::dateText(std::string& out, double days) {
    if (options_.dateFormat.empty()) appendDateTime(out, days);
    else appendFormattedDateTime(out, days, options_.dateFormat);
}

bool RecordFormatter::binaryText(std::string& out, const Bytes& bytes) {
    switch (options_.binary) {
        case BinaryStyle::Hex: appendHex(out, bytes); return true;
        case BinaryStyle::Base64: appendBase64(out, bytes); return true;
        case BinaryStyle::Omit: return false;
    }
    return false;
}

}  // namespace jet::csv
