#pragma once
// The text part of an index key in the Latin "General" sort orders: sort bytes of the characters,
// then the accent and unprintable-character codes that break ties between equal sort bytes.
#include <string_view>

#include "jet/common/error.h"
#include "jet/common/value.h"
#include "jet/index/key_codec.h"

namespace jet::index {

// Appends the bytes of a non-null text value (without the column's flag byte).
Status appendTextKey(Bytes& key, std::string_view utf8, TextSortOrder order, bool ascending);

}  // namespace jet::index
