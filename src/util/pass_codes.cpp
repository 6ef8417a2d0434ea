#include "util/pass_codes.h"

#include <charconv>

#include "util/cls_string.h"
#include "util/cp932.h"
#include "util/utf8.h"

namespace qrnl {

std::string F_PassToCodes(std::string_view text) {
    std::string codes;
    for (std::size_t pos = 0; pos < text.size();) {
        if (!codes.empty()) codes += '/';
        codes += std::to_string(cp932::charCode(utf8::next(text, pos)));
    }
    return codes;
}

std::string F_CodesToPass(std::string_view codes) {
    if (codes.empty()) return {};
    std::string text;
    std::size_t start = 0;
    while (true) {
        const auto slash = codes.find('/', start);
        const std::string piece = trimBlanks(codes.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start));
        long code = 0;
        const auto [end, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), code);
        if (piece.empty() || ec != std::errc() || end != piece.data() + piece.size()) return {};
        const auto character = cp932::charFromCode(code);
        if (!character) return {};
        text += *character;
        if (slash == std::string_view::npos) return text;
        start = slash + 1;
    }
}

}  // namespace qrnl
