#pragma once
// The per-character sort codes of the Latin "General" orders, stored as runs of consecutive code
// units (general_sort_code_tables.cpp is generated; read them through text_sort_codes.h).
#include <cstdint>
#include <span>

#include "jet/index/text_sort_codes.h"

namespace jet::index {

// Code units from `first` up to the next run's first. Within a run everything is the same except
// the last sort byte, which grows by `step` per code unit.
struct SortCodeRun {
    uint16_t first;
    CharClass cls;
    uint8_t step;
    uint8_t sortLength;
    uint8_t accentLength;
    uint8_t extra;
    uint8_t positions;
    uint32_t bytesAt;  // in kSortCodeBytes: the first code unit's sort bytes, then its accent codes
};

extern const uint8_t kSortCodeBytes[];
extern const std::span<const SortCodeRun> kGeneral97RunList;      // Windows-1252 bytes
extern const std::span<const SortCodeRun> kGeneralLegacyRunList;  // UTF-16 units
extern const std::span<const SortCodeRun> kGeneral2010RunList;    // UTF-16 units

}  // namespace jet::index
