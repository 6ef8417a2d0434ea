#pragma once
// Text in SQL compares as the database's text indexes sort it: by the key an ascending index would
// hold, made over the whole text (not only its first 255 characters; trailing blanks count), with
// the characters the index cannot place (it refuses to store them) after every placed one, in code
// point order. Equal keys are equal texts: letter case never counts; in the Japanese order neither
// do width and hiragana against katakana.
#include <string_view>

#include "jet/common/value.h"
#include "jet/index/key_codec.h"
#include "jet/index/text_sort_codes.h"

namespace jet::index {

// Whether text can be compared by this order's keys (every order but Unsupported).
bool hasComparisonKeys(TextSortOrder order);

// Appends the comparison key of a text in one of those orders. A character the order cannot place
// stands for what `fold` (case, width and kana type removed) makes of it where the order places that.
void appendComparisonKey(Bytes& key, std::string_view utf8, TextSortOrder order, CharFold fold);

// <0, 0, >0 as the comparison keys of a and b compare; quicker than making them where the texts are
// plain ASCII.
int compareByKeys(std::string_view a, std::string_view b, TextSortOrder order, CharFold fold);

}  // namespace jet::index
