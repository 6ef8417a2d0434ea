#pragma once
// Unwrapping the writer's results in tests: a failure fails the test with its description.
#include <gtest/gtest.h>

#include "xls/result.h"

namespace xls::testing {

template <typename T>
T ok(Result<T> r) {
    EXPECT_TRUE(r.isOk()) << (r.isOk() ? "" : r.error().description);
    return std::move(r).value();
}

inline void ok(const Status& s) { ASSERT_TRUE(s.isOk()) << s.error().description; }

}  // namespace xls::testing
