#include "cli/shell_output.h"

#include <algorithm>

namespace qrnl {

namespace {

using jet::csv::ExportOptions;
using jet::csv::OutputFormat;
using jet::csv::QuoteStyle;

ExportOptions optionsFor(const ShellLayout& layout) {
    ExportOptions o;
    switch (layout.mode) {
        case ShellMode::Csv: o = ExportOptions::forFormat(OutputFormat::Csv); break;
        case ShellMode::Tsv: o = ExportOptions::forFormat(OutputFormat::Tsv); break;
        case ShellMode::Json: o = ExportOptions::forFormat(OutputFormat::Json); break;
        case ShellMode::Insert:
            o = ExportOptions::forFormat(OutputFormat::Insert);
            o.dialect = jet::csv::Dialect::Access;  // so .read takes it back
            break;
        case ShellMode::List:
        case ShellMode::Line:
        case ShellMode::Column:
            // Fields as a person reads them: no quotes, and the layout places them.
            o = ExportOptions::forFormat(OutputFormat::Csv);
            o.delimiter = '|';
            o.quote = QuoteStyle::None;
            o.lineEnd = "\n";
            break;
    }
    o.header = layout.headers;
    o.nullText = layout.nullText;
    return o;
}

bool continuationByte(unsigned char c) { return (c & 0xC0) == 0x80; }

bool wide(uint32_t cp) {
    return (cp >= 0x1100 && cp <= 0x115F) || (cp >= 0x2E80 && cp <= 0x303E) || (cp >= 0x3041 && cp <= 0x33FF) ||
           (cp >= 0x3400 && cp <= 0x4DBF) || (cp >= 0x4E00 && cp <= 0x9FFF) || (cp >= 0xA000 && cp <= 0xA4CF) ||
           (cp >= 0xAC00 && cp <= 0xD7A3) || (cp >= 0xF900 && cp <= 0xFAFF) || (cp >= 0xFE30 && cp <= 0xFE4F) ||
           (cp >= 0xFF00 && cp <= 0xFF60) || (cp >= 0xFFE0 && cp <= 0xFFE6) || (cp >= 0x1F300 && cp <= 0x1F64F) ||
           (cp >= 0x20000 && cp <= 0x3FFFD);
}

void pad(std::string& out, std::string_view text, size_t width) {
    out += text;
    size_t w = displayWidth(text);
    if (w < width) out.append(width - w, ' ');
}

}  // namespace

std::optional<ShellMode> shellModeNamed(std::string_view name) {
    if (name == "list") return ShellMode::List;
    if (name == "csv") return ShellMode::Csv;
    if (name == "tsv" || name == "tabs") return ShellMode::Tsv;
    if (name == "line") return ShellMode::Line;
    if (name == "column") return ShellMode::Column;
    if (name == "json") return ShellMode::Json;
    if (name == "insert") return ShellMode::Insert;
    return std::nullopt;
}

size_t displayWidth(std::string_view utf8) {
    size_t width = 0;
    for (size_t i = 0; i < utf8.size();) {
        unsigned char c = static_cast<unsigned char>(utf8[i]);
        size_t len = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        uint32_t cp = len == 1 ? c : c & (0x7F >> len);
        size_t j = 1;
        for (; j < len && i + j < utf8.size() && continuationByte(utf8[i + j]); ++j)
            cp = cp << 6 | (static_cast<unsigned char>(utf8[i + j]) & 0x3F);
        i += j;
        width += wide(cp) ? 2 : 1;
    }
    return width;
}

ResultPrinter::ResultPrinter(const ShellLayout& layout, std::vector<std::string> columns)
    : mode_(layout.mode), headers_(layout.headers), columns_(columns),
      format_(optionsFor(layout), layout.insertTable, std::move(columns)) {}

void ResultPrinter::start(std::string& out) {
    if (mode_ == ShellMode::Column || mode_ == ShellMode::Line) return;
    format_.start(out);
}

void ResultPrinter::row(std::string& out, const std::vector<jet::Value>& values) {
    switch (mode_) {
        case ShellMode::Line: lineRecord(out, values); break;
        case ShellMode::Column: {
            std::vector<std::string> texts(values.size());
            for (size_t i = 0; i < values.size(); ++i) format_.field(texts[i], values[i]);
            held_.push_back(std::move(texts));
            break;
        }
        default: format_.record(out, values); break;
    }
    ++rows_;
}

void ResultPrinter::end(std::string& out) {
    if (mode_ == ShellMode::Column) return columnTable(out);
    if (mode_ == ShellMode::Line) return;
    format_.end(out);
}

void ResultPrinter::lineRecord(std::string& out, const std::vector<jet::Value>& values) {
    size_t width = 0;
    for (const auto& c : columns_) width = std::max(width, displayWidth(c));
    if (rows_) out += '\n';
    for (size_t i = 0; i < values.size(); ++i) {
        out.append(width - displayWidth(columns_[i]), ' ');
        out += columns_[i];
        out += " = ";
        format_.field(out, values[i]);
        out += '\n';
    }
}

void ResultPrinter::columnTable(std::string& out) {
    std::vector<size_t> widths(columns_.size(), 0);
    for (size_t i = 0; i < columns_.size(); ++i) {
        if (headers_) widths[i] = displayWidth(columns_[i]);
        for (const auto& row : held_) widths[i] = std::max(widths[i], displayWidth(row[i]));
    }
    auto line = [&](const std::vector<std::string>& texts) {
        std::string text;
        for (size_t i = 0; i < texts.size(); ++i) {
            if (i) text += "  ";
            pad(text, texts[i], widths[i]);
        }
        // No blanks after the last field.
        text.erase(text.find_last_not_of(' ') + 1);
        out += text;
        out += '\n';
    };
    if (headers_) {
        line(columns_);
        std::vector<std::string> rules;
        for (size_t w : widths) rules.push_back(std::string(w, '-'));
        line(rules);
    }
    for (const auto& row : held_) line(row);
    held_.clear();
}

}  // namespace qrnl
