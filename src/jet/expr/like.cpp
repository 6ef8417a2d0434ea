#include "jet/expr/like.h"

#include <algorithm>
#include <vector>

#include "jet/expr/conversions.h"
#include "jet/expr/value_ops_errors.h"
#include "jet/expr/value_ops_text.h"
#include "util/utf8.h"

namespace jet::sql {

namespace {

struct CharRange {
    char32_t low, high;
};

struct Token {
    enum Kind { AnyRun, AnyChar, Literal, Set };
    explicit Token(Kind k) : kind(k) {}
    Kind kind;
    char32_t literal = 0;
    std::vector<CharRange> ranges;
    bool negated = false;

    bool matches(char32_t c) const {
        switch (kind) {
        case AnyChar: return true;
        case Literal: return c == literal;
        case Set: {
            bool in = false;
            for (const CharRange& r : ranges)
                if (c >= r.low && c <= r.high) in = true;
            return in != negated;
        }
        default: return false;
        }
    }
};

// A single pattern character folded the way the text is; a character that folds to several
// keeps its first (the set syntax has room for one).
char32_t foldOne(char32_t c) {
    std::u32string f = foldChar(c);
    return f.empty() ? c : f[0];
}

}  // namespace

struct LikePattern::Impl {
    std::vector<Token> tokens;
    // For '%text%' whose text is ASCII: the text, lower case. An ASCII text holds it exactly when
    // its own lower case does; any other text goes through the general match (full-width letters,
    // ligatures and the like fold onto ASCII).
    std::string asciiInfix;
    bool hasAsciiInfix = false;

    void findAsciiInfix() {
        if (tokens.size() < 3 || tokens.front().kind != Token::AnyRun || tokens.back().kind != Token::AnyRun) return;
        std::string infix;
        for (size_t i = 1; i + 1 < tokens.size(); ++i) {
            if (tokens[i].kind != Token::Literal || tokens[i].literal >= 0x80) return;
            infix.push_back(static_cast<char>(tokens[i].literal));
        }
        asciiInfix = std::move(infix);
        hasAsciiInfix = true;
    }

    // nullopt when the text is not ASCII.
    std::optional<bool> matchesAsciiInfix(std::string_view text) const {
        for (char c : text)
            if (static_cast<unsigned char>(c) >= 0x80) return std::nullopt;
        auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + ('a' - 'A')) : c; };
        auto found = std::search(text.begin(), text.end(), asciiInfix.begin(), asciiInfix.end(),
                                 [&](char a, char b) { return lower(a) == b; });
        return found != text.end();
    }

    void addLiterals(std::string& pending) {
        for (char32_t c : foldText(pending)) {
            Token t{Token::Literal};
            t.literal = c;
            tokens.push_back(std::move(t));
        }
        pending.clear();
    }

    void compile(std::string_view pattern) {
        std::string pending;  // literal text, folded as a whole so composed forms fold right
        size_t pos = 0;
        while (pos < pattern.size()) {
            size_t start = pos;
            char32_t c = qrnl::utf8::next(pattern, pos);
            if (c == '%' || c == '_') {
                addLiterals(pending);
                if (c == '%' && !tokens.empty() && tokens.back().kind == Token::AnyRun) continue;
                tokens.push_back(Token{c == '%' ? Token::AnyRun : Token::AnyChar});
            } else if (c == '[') {
                addLiterals(pending);
                compileSet(pattern, pos);
            } else {
                pending.append(pattern.substr(start, pos - start));
            }
        }
        addLiterals(pending);
    }

    void compileSet(std::string_view pattern, size_t& pos) {
        std::vector<char32_t> members;
        Token set{Token::Set};
        bool closed = false, first = true;
        while (pos < pattern.size()) {
            char32_t c = qrnl::utf8::next(pattern, pos);
            if (c == ']') {
                closed = true;
                break;
            }
            if (first && (c == '!' || c == '^')) {
                set.negated = true;
                first = false;
                continue;
            }
            first = false;
            members.push_back(c);
        }
        if (!closed) raiseBadPattern();
        if (members.empty() && !set.negated) return;  // "[]" stands for nothing at all
        for (size_t i = 0; i < members.size(); ++i) {
            bool range = i + 2 < members.size() && members[i + 1] == '-';
            if (range) {
                char32_t low = foldOne(members[i]), high = foldOne(members[i + 2]);
                if (low > high) raiseBadPattern();
                set.ranges.push_back({low, high});
                i += 2;
            } else {
                char32_t m = foldOne(members[i]);
                set.ranges.push_back({m, m});
            }
        }
        tokens.push_back(std::move(set));
    }

    bool matches(const std::u32string& text) const {
        size_t p = 0, t = 0, starP = std::string::npos, starT = 0;
        while (t < text.size()) {
            if (p < tokens.size() && tokens[p].kind == Token::AnyRun) {
                starP = p++;
                starT = t;
            } else if (p < tokens.size() && tokens[p].matches(text[t])) {
                ++p;
                ++t;
            } else if (starP != std::string::npos) {
                p = starP + 1;
                t = ++starT;
            } else {
                return false;
            }
        }
        while (p < tokens.size() && tokens[p].kind == Token::AnyRun) ++p;
        return p == tokens.size();
    }
};

LikePattern::LikePattern(std::string_view pattern) : impl_(std::make_unique<Impl>()) {
    impl_->compile(pattern);
    impl_->findAsciiInfix();
}
LikePattern::~LikePattern() = default;
LikePattern::LikePattern(LikePattern&&) noexcept = default;
LikePattern& LikePattern::operator=(LikePattern&&) noexcept = default;

bool LikePattern::matches(std::string_view text) const {
    if (impl_->hasAsciiInfix)
        if (auto quick = impl_->matchesAsciiInfix(text)) return *quick;
    // A scan matches one pattern against every row: the folded text reuses one buffer per thread.
    thread_local std::u32string folded;
    foldTextInto(text, folded);
    return impl_->matches(folded);
}

std::string_view likeLiteralPrefix(std::string_view pattern) {
    return pattern.substr(0, std::min(pattern.size(), pattern.find_first_of("%_[")));
}

std::optional<bool> like(const Value& text, const Value& pattern) {
    if (text.isNull() || pattern.isNull()) return std::nullopt;
    return LikePattern(toText(pattern)).matches(toText(text));
}

}  // namespace jet::sql
