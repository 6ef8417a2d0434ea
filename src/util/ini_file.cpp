#include "util/ini_file.h"

#include <filesystem>
#include <fstream>
#include <optional>
#include <vector>

#include "util/cls_string.h"
#include "util/cp932.h"
#include "util/replace_file.h"

namespace fs = std::filesystem;

namespace qrnl {

namespace {

enum class LineKind { Other, Section, Key };

// One line of the file: its bytes as they are, and what they mean.
struct IniLine {
    std::string raw;         // content without the line end, in code page 932
    std::string terminator;  // "\r\n", "\n" or empty for a last line without one
    LineKind kind = LineKind::Other;
    std::string name;   // section or key name (UTF-8, trimmed)
    std::string value;  // key value (UTF-8, trimmed)
};

bool isBlankOrTab(char c) { return c == ' ' || c == '\t'; }

std::string trimBlanksAndTabs(std::string_view text) {
    std::size_t first = 0;
    std::size_t last = text.size();
    while (first < last && isBlankOrTab(text[first])) ++first;
    while (last > first && isBlankOrTab(text[last - 1])) --last;
    return std::string(text.substr(first, last - first));
}

bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

void classify(IniLine& line) {
    // Parsed after decoding: a trail byte of a double-byte character can equal '[' or ']'.
    const std::string text = trimBlanksAndTabs(cp932::decode(line.raw));
    if (!text.empty() && text.front() == '[') {
        const auto close = text.find(']');
        line.kind = LineKind::Section;
        line.name = trimBlanksAndTabs(std::string_view(text).substr(1, close == std::string::npos ? std::string::npos : close - 1));
        return;
    }
    const auto equals = text.find('=');
    if (equals == std::string::npos) return;
    line.kind = LineKind::Key;
    line.name = trimBlanksAndTabs(std::string_view(text).substr(0, equals));
    line.value = trimBlanksAndTabs(std::string_view(text).substr(equals + 1));
}

std::vector<IniLine> parse(const std::string& bytes) {
    std::vector<IniLine> lines;
    std::size_t start = 0;
    while (start < bytes.size()) {
        IniLine line;
        const auto newline = bytes.find('\n', start);
        std::size_t end = newline == std::string::npos ? bytes.size() : newline;
        std::size_t next = newline == std::string::npos ? bytes.size() : newline + 1;
        if (end > start && bytes[end - 1] == '\r') --end;
        line.raw = bytes.substr(start, end - start);
        line.terminator = bytes.substr(end, next - end);
        classify(line);
        lines.push_back(std::move(line));
        start = next;
    }
    return lines;
}

std::optional<std::string> readFile(std::string_view file) {
    std::ifstream in{std::string(file), std::ios::binary};
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Lines [begin, end) of the section, the section line excluded; nullopt when it is not in the file.
struct SectionRange {
    std::size_t header;
    std::size_t begin;
    std::size_t end;
};

std::optional<SectionRange> findSection(const std::vector<IniLine>& lines, std::string_view section) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].kind != LineKind::Section || !equalsIgnoringAsciiCase(lines[i].name, section)) continue;
        std::size_t end = i + 1;
        while (end < lines.size() && lines[end].kind != LineKind::Section) ++end;
        return SectionRange{i, i + 1, end};
    }
    return std::nullopt;
}

std::optional<std::size_t> findKey(const std::vector<IniLine>& lines, const SectionRange& range, std::string_view key) {
    for (std::size_t i = range.begin; i < range.end; ++i)
        if (lines[i].kind == LineKind::Key && equalsIgnoringAsciiCase(lines[i].name, key)) return i;
    return std::nullopt;
}

std::string withoutEnclosingQuotes(const std::string& value) {
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        return value.substr(1, value.size() - 2);
    return value;
}

std::string fitBuffer(std::string_view value) {
    return trimBlanks(clsString().F_LeftByte(value, static_cast<int32_t>(kIniValueMaxBytes)));
}

IniLine makeLine(const std::string& utf8Text) {
    IniLine line;
    line.raw = cp932::encode(utf8Text);
    line.terminator = "\r\n";
    classify(line);
    return line;
}

// The file may hold saved database passwords: a new one is readable by its owner only.
bool replaceIniFile(const std::string& path, const std::string& bytes) { return replaceFile(path, bytes, 0600) == 0; }

}  // namespace

std::string F_IniGet(std::string_view section, std::string_view key, std::string_view defaultValue,
                     std::string_view file) {
    const auto fallback = [&] { return fitBuffer(defaultValue); };
    if (key.empty()) return fallback();
    const auto bytes = readFile(file);
    if (!bytes) return fallback();
    const auto lines = parse(*bytes);
    const auto range = findSection(lines, section);
    if (!range) return fallback();
    const auto index = findKey(lines, *range, key);
    if (!index) return fallback();
    return fitBuffer(withoutEnclosingQuotes(lines[*index].value));
}

bool F_IniPut(std::string_view section, std::string_view key, std::string_view value, std::string_view file) {
    if (section.empty() || key.empty() || file.empty()) return false;
    std::error_code ec;
    if (fs::exists(fs::path(file), ec) && !fs::is_regular_file(fs::path(file), ec)) return false;
    const auto existing = readFile(file);
    if (!existing && fs::exists(fs::path(file), ec)) return false;  // there but unreadable: keep it
    auto lines = parse(existing.value_or(std::string()));

    const std::string keyLine = std::string(key) + "=" + std::string(value);
    const auto range = findSection(lines, section);
    if (range) {
        if (const auto index = findKey(lines, *range, key)) {
            lines[*index].raw = cp932::encode(keyLine);
        } else {
            // After the section's last non-empty line, so blank lines before the next section stay
            // where they are.
            std::size_t insertAt = range->end;
            while (insertAt > range->begin && trimBlanksAndTabs(lines[insertAt - 1].raw).empty()) --insertAt;
            if (lines[insertAt - 1].terminator.empty()) lines[insertAt - 1].terminator = "\r\n";
            lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(insertAt), makeLine(keyLine));
        }
    } else {
        if (!lines.empty() && lines.back().terminator.empty()) lines.back().terminator = "\r\n";
        lines.push_back(makeLine("[" + std::string(section) + "]"));
        lines.push_back(makeLine(keyLine));
    }

    std::string out;
    for (const auto& line : lines) out += line.raw + line.terminator;
    return replaceIniFile(std::string(file), out);
}

}  // namespace qrnl
