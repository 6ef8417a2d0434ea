#pragma once
// The text part of an index key in the Japanese sort order (1041) of Jet 4: the sort bytes of the
// characters, then the voiced-mark codes, the small-kana and long-vowel marks of the kana, and the
// hyphens and apostrophes with their positions. Only characters whose keys are known from files
// Access wrote are encoded; any other character is refused.
#include <string_view>

#include "jet/common/error.h"
#include "jet/common/value.h"
#include "jet/index/text_sort_codes.h"

namespace jet::index {

// Appends the bytes of a non-null text value (without the column's flag byte). Fails with
// err::NotSupported for a character whose key is not known and for descending columns.
Status appendJapaneseTextKey(Bytes& key, std::string_view utf8, bool ascending);

// The key SQL compares the text by: the ascending index key, but over the whole text, trailing
// blanks included; a character the index refuses stands for what `fold` makes of it when that
// differs, else goes after every known character, by code point (collation_key.h).
void appendJapaneseComparisonKey(Bytes& key, std::string_view utf8, CharFold fold);

}  // namespace jet::index
