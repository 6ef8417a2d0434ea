#pragma once
// Seeking a text index for SQL equality. SQL compares text without regard to case or width; an
// index key keeps a text's sort bytes first and its case, accents and other finer marks after
// them. So the rows equal to a value are found among the keys that begin with the value's sort
// bytes (its "primary" part); the executor's full comparison then drops the extras.
#include <optional>
#include <string_view>

#include "jet/common/value.h"
#include "jet/index/key_codec.h"

namespace jet::sql {

// Whether textEqualityPrefix can ever answer for this column (its sort order has tables here:
// the General orders, and the Japanese order for the characters its encoder knows).
bool textEqualitySeekable(const index::KeyColumn& column);

// The leading bytes that every key of a text equal to utf8 begins with (the column's flag byte and
// the sort bytes), or nothing when that cannot be promised: a sort order without tables here, or
// a character that some other character equals in SQL while sorting differently.
std::optional<Bytes> textEqualityPrefix(const index::KeyColumn& column, std::string_view utf8);

// Index keys to read for texts that SQL places between two texts (both ends included): every
// such text's key k has lower <= k and k's first upper.size() bytes <= upper. The texts share the
// leading characters the two ends share, so the range starts from their sort bytes, narrowed by
// the next character where the sort order keeps that character's neighbours in SQL's order.
// Nothing when the ends share no leading character that the key can promise.
struct TextKeyRange {
    Bytes lower, upper;
};
std::optional<TextKeyRange> textRangeKeys(const index::KeyColumn& column, std::string_view lower,
                                          std::string_view upper);

// Min and Max from the ends of a text index. The key leaves a text's trailing blanks out, but SQL's
// comparison places "ab " after "ab" and after "ab" with any accent, so a text whose key comes
// before an end text `utf8` can still compare beyond it. Such a text has the sort bytes of a
// leading part of the end text (trailing blanks removed): these are the key ranges of those sort
// bytes, one per leading part, to be read beside the end. Nothing when that cannot be promised: a
// sort order other than the General ones, a character beyond ASCII, or a character whose sort
// bytes are more than one (a shorter text could then end inside them).
std::optional<std::vector<TextKeyRange>> textEndNeighbourKeys(const index::KeyColumn& column, std::string_view utf8);

}  // namespace jet::sql
