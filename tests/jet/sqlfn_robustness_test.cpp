/*
 * Feeds 3000 random texts to the date, number and Val readers, to LIKE pattern building and to
 * formatting of a number, a date and text, and to Currency conversion. Each text is built from up
 * to 12 pieces drawn from kPieces by a generator with a fixed seed, so any failing text repeats on
 * every run. The parse functions are called unguarded, so any exception they throw fails the test.
 * The other calls run inside errorOf, which absorbs only JetException. Reaching SUCCEED means no
 * other exception escaped.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "jet/expr/conversions.h"
#include "jet/expr/datetime.h"
#include "jet/expr/format.h"
#include "jet/expr/like.h"
#include "sqlfn_test_support.h"

using namespace jet::sql;
using jet::Value;

// Texts from outside (criteria, format strings, CSV cells) reach these readers unchecked; whatever
// they hold, the answer is a value or a clear error, never a crash or a hang.
TEST(SqlRobustness, ArbitraryTextNeverCrashesTheReaders) {
    // The pieces mix date and format tokens, separators, wildcards and brackets, full- and
    // half-width text, a long digit run, and lone bytes that are not valid UTF-8 on their own.
    static const std::string kPieces[] = {"0", "9", "/", "-", ":", ".", ",", "[", "]", "!", "^", "%", "_", "#",
                                          "@", "&", "\"", "\\", ";", "E+", "yyyy", "mm", "dd", "hh", "nn", "ss",
                                          "AM/PM", "ggg", "ee", "aaa", "年", "月", "日", "午後", "ｶﾞ", "あ", " ",
                                          "\xE3\x80\x80", "\xFF", "\x80", "12345678901234567890", "Jan", "e"};
    std::mt19937 rng(20030105);
    std::uniform_int_distribution<size_t> piece(0, std::size(kPieces) - 1), length(0, 12);
    for (int round = 0; round < 3000; ++round) {
        std::string text;
        for (size_t n = length(rng); n > 0; --n) text += kPieces[piece(rng)];
        auto guardedCall = [&](auto&& f) { sqlfn_test::errorOf(f); };
        parseDateText(text);
        parseDateText(text, DateOrder::MonthDayYear);
        parseNumberText(text);
        guardedCall([&] { valOfText(text); });
        guardedCall([&] { LikePattern(text).matches("abc年"); });
        guardedCall([&] { formatValue(Value::dbl(-1234.5678), text); });
        guardedCall([&] { formatValue(Value::dateTime(37626.5), text); });
        guardedCall([&] { formatValue(Value::text(text), text); });
        guardedCall([&] { convertTo(Value::text(text), jet::ValueKind::Currency); });
    }
    SUCCEED();
}
