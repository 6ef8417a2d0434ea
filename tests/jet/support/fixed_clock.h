#pragma once
// Fixes the engine's clock at one moment for the life of a test, so Now() and Date() give
// results a test can compare.
#include "jet/expr/datetime.h"

namespace qrnl::testing {

class ScopedFixedClock {
public:
    explicit ScopedFixedClock(double serial) {
        jet::sql::setClockSource([serial] { return serial; });
    }
    ~ScopedFixedClock() { jet::sql::setClockSource({}); }
    ScopedFixedClock(const ScopedFixedClock&) = delete;
    ScopedFixedClock& operator=(const ScopedFixedClock&) = delete;
};

}  // namespace qrnl::testing
