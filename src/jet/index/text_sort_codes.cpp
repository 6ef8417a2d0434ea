#include "jet/index/text_sort_codes.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <span>

#include "jet/index/general_sort_code_tables.h"

namespace jet::index {

namespace {

CharSortCode lookup(std::span<const SortCodeRun> runs, char16_t unit) {
    auto after = std::upper_bound(runs.begin(), runs.end(), unit,
                                  [](char16_t u, const SortCodeRun& run) { return u < run.first; });
    const SortCodeRun& run = *(after - 1);  // every table starts at code unit 0
    CharSortCode code;
    code.cls = run.cls;
    code.length = run.sortLength;
    code.accentLength = run.accentLength;
    code.extra = run.extra;
    code.positions = run.positions;
    const uint8_t* bytes = kSortCodeBytes + run.bytesAt;
    std::copy(bytes, bytes + run.sortLength, code.bytes.begin());
    std::copy(bytes + run.sortLength, bytes + run.sortLength + run.accentLength, code.accents.begin());
    if (code.length > 0) code.bytes[code.length - 1] += uint8_t(run.step * (unit - run.first));
    return code;
}

std::array<CharSortCode, 256> firstCodes(std::span<const SortCodeRun> runs) {
    std::array<CharSortCode, 256> codes;
    for (unsigned unit = 0; unit < codes.size(); ++unit) codes[unit] = lookup(runs, char16_t(unit));
    return codes;
}

}  // namespace

const std::array<CharSortCode, 256> kGeneral97Codes = firstCodes(kGeneral97RunList);
const std::array<CharSortCode, 256> kGeneralLegacyCodes = firstCodes(kGeneralLegacyRunList);
const std::array<CharSortCode, 256> kGeneral2010Codes = firstCodes(kGeneral2010RunList);

void appendUnplacedSortBytes(std::vector<uint8_t>& key, char32_t c) {
    key.insert(key.end(), {0xFF, uint8_t(0x80 | (c >> 14)), uint8_t(0x80 | ((c >> 7) & 0x7F)), uint8_t(0x80 | (c & 0x7F))});
}

namespace {

// The codes of the rest of the Basic Multilingual Plane, 256 code units at a time, each block
// made from the runs when a key first needs it: an index over Japanese text looks up every
// character, and a search of the runs for each cost more than the rest of the key.
class CodeBlocks {
public:
    explicit CodeBlocks(std::span<const SortCodeRun> runs) : runs_(runs) {}

    const CharSortCode& operator[](char16_t unit) {
        const size_t block = unit >> 8;
        std::call_once(made_[block], [&] {
            auto codes = std::make_unique<std::array<CharSortCode, 256>>();
            for (unsigned low = 0; low < 256; ++low) (*codes)[low] = lookup(runs_, char16_t(block << 8 | low));
            blocks_[block] = std::move(codes);
        });
        return (*blocks_[block])[unit & 0xFF];
    }

private:
    std::span<const SortCodeRun> runs_;
    std::array<std::once_flag, 256> made_;
    std::array<std::unique_ptr<std::array<CharSortCode, 256>>, 256> blocks_;
};

}  // namespace

// Most text is Latin: its code units are answered from the tables made once above, the rest from
// blocks made on first use.
const CharSortCode& general97Code(uint8_t windows1252) { return kGeneral97Codes[windows1252]; }
const CharSortCode& generalLegacyCode(char16_t unit) {
    static CodeBlocks blocks(kGeneralLegacyRunList);
    return unit < kGeneralLegacyCodes.size() ? kGeneralLegacyCodes[unit] : blocks[unit];
}
const CharSortCode& general2010Code(char16_t unit) {
    static CodeBlocks blocks(kGeneral2010RunList);
    return unit < kGeneral2010Codes.size() ? kGeneral2010Codes[unit] : blocks[unit];
}

}  // namespace jet::index
