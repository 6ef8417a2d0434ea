#pragma once
// LIKE as the Jet provider evaluates it in ANSI-92 mode: % matches any run of characters, _ one
// character, [abc] / [a-z] one of a set, [!abc] or [^abc] one character outside it; * ? and #
// are ordinary characters. Matching is case-insensitive and works on characters, not bytes, so
// Japanese text matches as expected. A malformed pattern (an unclosed [) raises
// "パターン文字列が不正です。".
#include <memory>
#include <optional>
#include <string_view>

#include "jet/common/value.h"

namespace jet::sql {

class LikePattern {
public:
    explicit LikePattern(std::string_view pattern);  // raises on a malformed pattern
    ~LikePattern();
    LikePattern(LikePattern&&) noexcept;
    LikePattern& operator=(LikePattern&&) noexcept;

    bool matches(std::string_view text) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The characters every match begins with (before the pattern's first %, _ or [), as written:
// matching folds them as it folds the text.
std::string_view likeLiteralPrefix(std::string_view pattern);

// text LIKE pattern with Null rules: nullopt when either is Null. Non-text values are matched by
// their text form.
std::optional<bool> like(const Value& text, const Value& pattern);

}  // namespace jet::sql
