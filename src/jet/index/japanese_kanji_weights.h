#pragma once
// Sort weights of kanji in the Japanese sort order (1041). Windows ranks the kanji of JIS X 0208
// in its order (level 1 by reading, level 2 by radical) and gives each the next two-byte weight;
// the compatibility forms of a kanji take the weights right after it. Kanji outside JIS X 0208
// (the NEC and IBM extensions of code page 932, the rest of Unicode) have no known weight.
#include <cstdint>
#include <optional>

namespace jet::index {

// The two sort bytes of a kanji (high byte first), or nullopt when its weight is not known.
std::optional<uint16_t> japaneseKanjiWeight(char32_t c);

}  // namespace jet::index
