#pragma once
// The text part of an index key in the Latin "General" sort orders: sort bytes of the characters,
// then the accent and unprintable-character codes that break ties between equal sort bytes.
#include <string_view>

#include "jet/common/error.h"
#include "jet/common/value.h"
#include "jet/index/key_codec.h"
#include "jet/index/text_sort_codes.h"

namespace jet::index {

// Appends the bytes of a non-null text value (without the column's flag byte).
Status appendTextKey(Bytes& key, std::string_view utf8, TextSortOrder order, bool ascending);

// The key SQL compares the text by in a General order (not Unsupported or Japanese): the ascending
// index key, but over the whole text, trailing blanks included. A character outside Jet 3's code
// page stands for what `fold` makes of it where that is inside, else goes after every character the
// tables know (collation_key.h).
void appendComparisonTextKey(Bytes& key, std::string_view utf8, TextSortOrder order, CharFold fold);

}  // namespace jet::index
