#pragma once
// The index code reads pages through this narrow seam so it can sit on the engine's pager, a test
// fixture or a counting wrapper alike. A returned span stays valid only until the next call.
#include <cstdint>
#include <span>

#include "jet/common/error.h"
#include "jet/storage/format.h"

namespace jet::index {

using jet::JetVersion;

class PageSource {
public:
    virtual ~PageSource() = default;
    virtual Result<std::span<const uint8_t>> page(uint32_t number) = 0;
    virtual uint32_t pageSize() const = 0;
    virtual JetVersion version() const = 0;
};

// Counts the pages asked for, so callers (tests, benchmarks, check) can see what a lookup costs.
class CountingPageSource : public PageSource {
public:
    explicit CountingPageSource(PageSource& inner) : inner_(inner) {}
    Result<std::span<const uint8_t>> page(uint32_t number) override {
        ++reads_;
        return inner_.page(number);
    }
    uint32_t pageSize() const override { return inner_.pageSize(); }
    JetVersion version() const override { return inner_.version(); }
    uint64_t reads() const { return reads_; }
    void resetReads() { reads_ = 0; }

private:
    PageSource& inner_;
    uint64_t reads_ = 0;
};

}  // namespace jet::index
