#pragma once
// Sort weights of the kanji whose index keys in the Japanese sort order (1041) are known from
// files Access wrote. Weights rise with the JIS X 0208 order of the characters but leave gaps, so
// a character that was never seen in a key cannot be placed between its neighbours.
#include <cstdint>
#include <optional>

namespace jet::index {

// The two sort bytes of a kanji (high byte first), or nullopt when its weight is not known.
std::optional<uint16_t> japaneseKanjiWeight(char32_t c);

}  // namespace jet::index
