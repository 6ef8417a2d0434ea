// The text functions. Positions and lengths count UTF-16 code units, as the VBA string functions
// do, so results agree with the original for every character in the Basic Multilingual Plane.
#include <unicode/locid.h>
#include <unicode/translit.h>

#include <map>
#include <memory>

#include "jet/expr/collation.h"
#include "jet/expr/conversions.h"
#include "jet/expr/functions_support.h"
#include "jet/expr/value_ops_errors.h"
#include "util/cp932.h"
#include "util/utf8.h"

namespace jet::sql::fn {

namespace {

constexpr int kBinaryCompare = 0;

// Queries run under Option Compare Database: text compare unless the caller asks for binary.
bool textCompare(Args args, size_t i) {
    if (!has(args, i)) return true;
    int32_t mode = longArg(args[i]);
    if (mode < -1 || mode > 2) raiseInvalidArgument();
    return mode != kBinaryCompare;
}

std::string toUtf8(const icu::UnicodeString& s) {
    std::string out;
    s.toUTF8String(out);
    return out;
}

bool equalAt(const icu::UnicodeString& s, int32_t pos, const icu::UnicodeString& find, bool text) {
    if (pos < 0 || pos + find.length() > s.length()) return false;
    if (!text) return s.compare(pos, find.length(), find) == 0;
    return currentCollation().compare(toUtf8(s.tempSubString(pos, find.length())), toUtf8(find)) == 0;
}

// 0-based position of find in s at or after from, or -1.
int32_t findForward(const icu::UnicodeString& s, const icu::UnicodeString& find, int32_t from, bool text) {
    for (int32_t i = from; i + find.length() <= s.length(); ++i)
        if (equalAt(s, i, find, text)) return i;
    return -1;
}

int32_t findBackward(const icu::UnicodeString& s, const icu::UnicodeString& find, int32_t lastStart, bool text) {
    for (int32_t i = std::min(lastStart, s.length() - find.length()); i >= 0; --i)
        if (equalAt(s, i, find, text)) return i;
    return -1;
}

int32_t nonNegative(const Value& v) {
    int32_t n = longArg(v);
    if (n < 0) raiseInvalidArgument();
    return n;
}

// Space and String build their result in memory: a length beyond any real text is refused
// instead of exhausting the process.
constexpr int32_t kMaxBuiltLength = 1 << 26;

int32_t builtLength(const Value& v) {
    int32_t n = nonNegative(v);
    if (n > kMaxBuiltLength) raiseOutOfMemory();
    return n;
}

int32_t positive(const Value& v) {
    int32_t n = longArg(v);
    if (n < 1) raiseInvalidArgument();
    return n;
}

Value left(Args a) {
    int32_t n = nonNegative(a[1]);
    if (a[0].isNull()) return Value();
    return textValue(utf16(toText(a[0])).tempSubString(0, n));
}

Value right(Args a) {
    int32_t n = nonNegative(a[1]);
    if (a[0].isNull()) return Value();
    icu::UnicodeString s = utf16(toText(a[0]));
    return textValue(s.tempSubString(std::max(0, s.length() - n)));
}

Value mid(Args a) {
    int32_t start = positive(a[1]);
    int32_t length = has(a, 2) ? nonNegative(a[2]) : INT32_MAX;
    if (a[0].isNull()) return Value();
    return textValue(utf16(toText(a[0])).tempSubString(start - 1, length));
}

Value len(Args a) {
    if (a[0].isNull()) return Value();
    return Value::longInt(static_cast<int32_t>(qrnl::utf8::utf16Length(toText(a[0]))));
}

Value inStr(Args a) {
    // InStr(s1, s2) or InStr(start, s1, s2[, compare])
    bool withStart = a.size() >= 3;
    int32_t start = withStart ? positive(a[0]) : 1;
    const Value& haystack = a[withStart ? 1 : 0];
    const Value& needle = a[withStart ? 2 : 1];
    bool text = textCompare(a, 3);
    if (haystack.isNull() || needle.isNull()) return Value();
    icu::UnicodeString s = utf16(toText(haystack)), find = utf16(toText(needle));
    if (s.isEmpty()) return Value::longInt(0);
    if (start > s.length()) return Value::longInt(0);
    if (find.isEmpty()) return Value::longInt(start);
    return Value::longInt(findForward(s, find, start - 1, text) + 1);
}

Value inStrRev(Args a) {
    int32_t start = has(a, 2) ? longArg(a[2]) : -1;
    if (start == 0 || start < -1) raiseInvalidArgument();
    bool text = textCompare(a, 3);
    if (a[0].isNull() || a[1].isNull()) return Value();
    icu::UnicodeString s = utf16(toText(a[0])), find = utf16(toText(a[1]));
    if (start == -1) start = s.length();
    if (s.isEmpty() || start > s.length()) return Value::longInt(0);
    if (find.isEmpty()) return Value::longInt(start);
    return Value::longInt(findBackward(s, find, start - find.length(), text) + 1);
}

Value replace(Args a) {
    // Replace(expression, find, replacement[, start[, count[, compare]]]); the result begins at start.
    icu::UnicodeString s = utf16(textArg(a[0])), find = utf16(textArg(a[1])), with = utf16(textArg(a[2]));
    int32_t start = has(a, 3) ? positive(a[3]) : 1;
    int32_t count = has(a, 4) ? longArg(a[4]) : -1;
    if (count < -1) raiseInvalidArgument();
    bool text = textCompare(a, 5);
    if (start > s.length()) return Value::text("");
    icu::UnicodeString out;
    int32_t pos = start - 1;
    for (int32_t done = 0; !find.isEmpty() && (count == -1 || done < count); ++done) {
        int32_t at = findForward(s, find, pos, text);
        if (at < 0) break;
        out.append(s, pos, at - pos).append(with);
        if (out.length() > kMaxBuiltLength) raiseOutOfMemory();
        pos = at + find.length();
    }
    out.append(s, pos, s.length() - pos);
    return textValue(out);
}

Value lcase(Args a) {
    if (a[0].isNull()) return Value();
    return textValue(utf16(toText(a[0])).toLower(icu::Locale::getRoot()));
}

Value ucase(Args a) {
    if (a[0].isNull()) return Value();
    return textValue(utf16(toText(a[0])).toUpper(icu::Locale::getRoot()));
}

// Blanks for the trim functions: the space and, on a Japanese system, the ideographic space.
bool isTrimmed(char16_t c) { return c == u' ' || c == u'\u3000'; }

Value trimWith(Args a, bool front, bool back) {
    if (a[0].isNull()) return Value();
    icu::UnicodeString s = utf16(toText(a[0]));
    int32_t b = 0, e = s.length();
    while (front && b < e && isTrimmed(s[b])) ++b;
    while (back && e > b && isTrimmed(s[e - 1])) --e;
    return textValue(s.tempSubString(b, e - b));
}

Value ltrim(Args a) { return trimWith(a, true, false); }
Value rtrim(Args a) { return trimWith(a, false, true); }
Value trim(Args a) { return trimWith(a, true, true); }

Value space(Args a) { return Value::text(std::string(static_cast<size_t>(builtLength(a[0])), ' ')); }

std::string charForCode(int32_t code) {
    if (code >= 32768 && code <= 65535) code -= 65536;  // the unsigned spelling of a double-byte code
    auto c = qrnl::cp932::charFromCode(code);
    if (!c) raiseInvalidArgument();
    return *c;
}

Value stringFn(Args a) {
    int32_t n = builtLength(a[0]);
    if (a[1].isNull()) return Value();
    icu::UnicodeString ch;
    if (a[1].kind() == ValueKind::Text) {
        icu::UnicodeString s = utf16(a[1].asText());
        if (s.isEmpty()) raiseInvalidArgument();
        ch = icu::UnicodeString(s, 0, U16_LENGTH(s.char32At(0)));  // a copy: s ends with this block
    } else {
        ch = utf16(charForCode(((longArg(a[1]) % 256) + 256) % 256));
    }
    icu::UnicodeString out;
    for (int32_t i = 0; i < n; ++i) out.append(ch);
    return textValue(out);
}

Value strComp(Args a) {
    bool text = textCompare(a, 2);
    if (a[0].isNull() || a[1].isNull()) return Value();
    int c;
    if (text) {
        c = currentCollation().compare(toText(a[0]), toText(a[1]));
    } else {
        c = utf16(toText(a[0])).compare(utf16(toText(a[1])));
    }
    return Value::integer(static_cast<int16_t>(c < 0 ? -1 : (c > 0 ? 1 : 0)));
}

// ICU transliterators are costly to build and not safe to share between threads.
void transliterate(icu::UnicodeString& s, const char* id) {
    thread_local std::map<std::string, std::unique_ptr<icu::Transliterator>> cache;
    auto& t = cache[id];
    if (!t) {
        UErrorCode status = U_ZERO_ERROR;
        t.reset(icu::Transliterator::createInstance(icu::UnicodeString(id), UTRANS_FORWARD, status));
        if (U_FAILURE(status)) t.reset();
    }
    if (!t) raise(err::Generic, std::string("変換 ") + id + " を利用できません。");
    t->transliterate(s);
}

bool startsWord(const icu::UnicodeString& s, int32_t i) {
    if (i == 0) return true;
    char16_t p = s[i - 1];
    return p == u' ' || p == u'\t' || p == u'\n' || p == u'\r' || p == u'\0' || p == u'\f' || p == u'\v' || p == u'\u3000';
}

Value strConv(Args a) {
    enum : int32_t { Upper = 1, Lower = 2, Proper = 3, Wide = 4, Narrow = 8, Katakana = 16, Hiragana = 32,
                     Unicode = 64, FromUnicode = 128 };
    int32_t mode = longArg(a[1]);
    if (a[0].isNull()) return Value();
    if ((mode & Wide && mode & Narrow) || (mode & Katakana && mode & Hiragana) || (mode & Unicode && mode & FromUnicode) ||
        mode < 0 || mode > 255)
        raiseInvalidArgument();
    icu::UnicodeString s = utf16(toText(a[0]));
    if (mode & Katakana) transliterate(s, "Hiragana-Katakana");
    if (mode & Hiragana) transliterate(s, "Katakana-Hiragana");
    if (mode & Wide) transliterate(s, "Halfwidth-Fullwidth");
    if (mode & Narrow) transliterate(s, "Fullwidth-Halfwidth");
    switch (mode & Proper) {
    case Upper: s.toUpper(icu::Locale::getRoot()); break;
    case Lower: s.toLower(icu::Locale::getRoot()); break;
    case Proper: {
        s.toLower(icu::Locale::getRoot());
        icu::UnicodeString out;
        for (int32_t i = 0; i < s.length(); ++i) {
            icu::UnicodeString c(s[i]);
            if (startsWord(s, i)) c.toUpper(icu::Locale::getRoot());
            out.append(c);
        }
        s = out;
        break;
    }
    default: break;
    }
    return textValue(s);
}

char32_t firstChar(const Value& v) {
    std::string s = textArg(v);
    if (s.empty()) raiseInvalidArgument();
    size_t pos = 0;
    return qrnl::utf8::next(s, pos);
}

Value asc(Args a) { return Value::integer(static_cast<int16_t>(qrnl::cp932::charCode(firstChar(a[0])))); }

Value ascW(Args a) {
    icu::UnicodeString s = utf16(textArg(a[0]));
    if (s.isEmpty()) raiseInvalidArgument();
    return Value::integer(static_cast<int16_t>(s[0]));
}

Value chr(Args a) {
    int32_t code = longArg(a[0]);
    if (code < -32768 || code > 65535) raiseInvalidArgument();
    return Value::text(charForCode(code));
}

Value chrW(Args a) {
    int32_t code = longArg(a[0]);
    if (code < -32768 || code > 65535) raiseInvalidArgument();
    if (code < 0) code += 65536;
    return textValue(icu::UnicodeString(static_cast<char16_t>(code)));
}

const FunctionDef kTextFunctions[] = {
    {"Left", 2, 2, true, false, left},          {"Right", 2, 2, true, false, right},
    {"Mid", 2, 3, true, false, mid},            {"Len", 1, 1, true, false, len},
    {"InStr", 2, 4, true, false, inStr},        {"InStrRev", 2, 4, true, false, inStrRev},
    {"Replace", 3, 6, true, false, replace},    {"LCase", 1, 1, true, false, lcase},
    {"UCase", 1, 1, true, false, ucase},        {"LTrim", 1, 1, true, false, ltrim},
    {"RTrim", 1, 1, true, false, rtrim},        {"Trim", 1, 1, true, false, trim},
    {"Space", 1, 1, true, false, space},        {"String", 2, 2, true, false, stringFn},
    {"StrComp", 2, 3, true, false, strComp},    {"StrConv", 2, 3, true, false, strConv},
    {"Asc", 1, 1, true, false, asc},            {"AscW", 1, 1, true, false, ascW},
    {"AscB", 1, 1, true, false, asc},           {"Chr", 1, 1, true, false, chr},
    {"ChrW", 1, 1, true, false, chrW},
    // The $ forms return the same texts (a Null argument is an error for them in VBA; here it
    // follows the plain form, which a query cannot tell apart).
    {"Left$", 2, 2, true, false, left},         {"Right$", 2, 2, true, false, right},
    {"Mid$", 2, 3, true, false, mid},           {"LCase$", 1, 1, true, false, lcase},
    {"UCase$", 1, 1, true, false, ucase},       {"Trim$", 1, 1, true, false, trim},
    {"LTrim$", 1, 1, true, false, ltrim},       {"RTrim$", 1, 1, true, false, rtrim},
    {"Space$", 1, 1, true, false, space},       {"String$", 2, 2, true, false, stringFn},
    {"Chr$", 1, 1, true, false, chr},           {"ChrW$", 1, 1, true, false, chrW},
};

}  // namespace

std::span<const FunctionDef> textFunctionDefs() { return kTextFunctions; }

}  // namespace jet::sql::fn
