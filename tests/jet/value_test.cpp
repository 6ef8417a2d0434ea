#include <gtest/gtest.h>

#include "jet/common/error.h"
#include "jet/common/value.h"

TEST(Value, KindsFollowConstructors) {
    EXPECT_TRUE(jet::Value().isNull());
    EXPECT_EQ(jet::Value::text("あ").kind(), jet::ValueKind::Text);
    EXPECT_EQ(jet::Value::currency(12345).asCurrency().scaled, 12345);
    EXPECT_EQ(jet::Value::longInt(7), jet::Value::longInt(7));
    EXPECT_NE(jet::Value::longInt(7), jet::Value::integer(7));
}

TEST(Result, CarriesValueOrError) {
    jet::Result<int> ok(3);
    jet::Result<int> bad(jet::Error{1, "x"});
    EXPECT_TRUE(ok.isOk());
    EXPECT_EQ(*ok, 3);
    EXPECT_FALSE(bad.isOk());
    EXPECT_EQ(bad.error().number, 1);
    auto r = jet::guarded([]() -> int { jet::raise(5, "boom"); });
    EXPECT_EQ(r.error().description, "boom");
}
