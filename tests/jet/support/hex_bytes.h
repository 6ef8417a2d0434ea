#pragma once
// Bytes written as hex text ("0A1B…"), so that tests can spell out keys and pages.
#include <cstdint>
#include <string>

#include "jet/common/value.h"

namespace qrnl::testing {

inline jet::Bytes hexBytes(const std::string& s) {
    jet::Bytes out;
    for (size_t i = 0; i + 1 < s.size(); i += 2) out.push_back(uint8_t(std::stoi(s.substr(i, 2), nullptr, 16)));
    return out;
}

}  // namespace qrnl::testing
