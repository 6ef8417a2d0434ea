/*
 * Validates a sheet name against Excel's rules and builds the key used to compare names. Both work
 * on UTF-16 units, so a character outside the Basic Multilingual Plane counts twice toward the
 * length limit.
 */
#include "xls/sheet_name.h"

#include <unicode/uchar.h>

#include "util/utf8.h"
#include "xls/errors.h"
#include "xls/limits.h"
#include "xls/xl_string.h"

namespace xls {

Status checkSheetName(std::string_view name) {
    const std::u16string units = toUtf16(name);
    if (units.empty()) return errors::sheetNameEmpty();
    if (units.size() > limits::kSheetNameUnits) return errors::sheetNameTooLong(name);
    for (char16_t u : units) {
        if (u == ':' || u == '\\' || u == '/' || u == '?' || u == '*' || u == '[' || u == ']')
            return errors::sheetNameBadCharacter(name);
    }
    if (units.front() == '\'' || units.back() == '\'') return errors::sheetNameBadCharacter(name);
    return Status::ok();
}

// Each code point is case-folded with ICU's default folding and then re-encoded, so "Sheet" and
// "SHEET" yield the same key.
std::u16string sheetNameKey(std::string_view name) {
    std::string folded;
    std::size_t pos = 0;
    while (pos < name.size()) {
        const auto cp = static_cast<UChar32>(qrnl::utf8::next(name, pos));
        qrnl::utf8::append(folded, static_cast<char32_t>(u_foldCase(cp, U_FOLD_CASE_DEFAULT)));
    }
    return toUtf16(folded);
}

}  // namespace xls
