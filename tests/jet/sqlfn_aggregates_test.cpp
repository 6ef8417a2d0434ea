/*
 * Checks the aggregate accumulators. aggregate feeds each value to an Accumulator, reads the
 * result and turns it into describe's kind-and-value text, or into the error text if any call
 * fails. A second test checks the name lookup by findAggregate.
 */
#include <gtest/gtest.h>

#include <vector>

#include "jet/expr/aggregates.h"
#include "sqlfn_test_support.h"

using namespace jet::sql;
using jet::Value;
using namespace sqlfn_test;

namespace {

// errorOf gives an empty text when the calls finish, so a non-empty text is returned instead of
// the result.
std::string aggregate(AggregateKind kind, const std::vector<Value>& values) {
    Accumulator acc(kind);
    std::string got;
    std::string err = errorOf([&] {
        for (const Value& v : values) acc.add(v);
        got = describe(acc.result());
    });
    return err.empty() ? got : err;
}

}  // namespace

// Nulls count only for CountStar, so ints gives Count 3 and Sum 1 + 2 + 4 = 7. A Sum past the Long
// range becomes Double. Var of 1 to 4: squared deviations from 2.5 add to 5, so Var is 5 / 3 and
// VarP is 5 / 4 = 1.25. StDevP of the eight values is √(32 / 8) = 2, and StDev of a single value
// is Null.
TEST(SqlAggregates, ResultsAndNullRules) {
    const Value N;
    const std::vector<Value> ints = {i16(1), N, i16(2), i16(4)};
    struct Case {
        AggregateKind kind;
        std::vector<Value> values;
        const char* expected;
    } cases[] = {
        {AggregateKind::CountStar, ints, "Long:4"},
        {AggregateKind::Count, ints, "Long:3"},
        {AggregateKind::Count, {}, "Long:0"},
        {AggregateKind::Sum, ints, "Long:7"},
        {AggregateKind::Sum, {}, "Null"},
        {AggregateKind::Sum, {N, N}, "Null"},
        {AggregateKind::Sum, {i32(2147483647), i32(1)}, "Double:2147483648"},
        {AggregateKind::Sum, {cur(0.1), cur(0.2)}, "Currency:0.3"},
        {AggregateKind::Sum, {dbl(0.5), i16(1)}, "Double:1.5"},
        {AggregateKind::Sum, {txt("1.5"), txt("2")}, "Double:3.5"},
        {AggregateKind::Sum, {txt("x")}, "型が一致しません。"},
        {AggregateKind::Avg, ints, "Double:2.33333333333333"},
        {AggregateKind::Avg, {cur(1), cur(2)}, "Currency:1.5"},
        {AggregateKind::Avg, {}, "Null"},
        {AggregateKind::Min, {txt("b"), txt("A"), N, txt("c")}, "Text:A"},
        {AggregateKind::Max, {i16(3), dbl(3.5), N}, "Double:3.5"},
        {AggregateKind::Max, {Value::dateTime(1), Value::dateTime(37626)}, "Date:2003/01/05"},
        {AggregateKind::Min, {N}, "Null"},
        {AggregateKind::First, {N, i16(1)}, "Null"},
        {AggregateKind::Last, {i16(1), i16(2)}, "Integer:2"},
        {AggregateKind::Var, {i16(1), i16(2), i16(3), i16(4)}, "Double:1.66666666666667"},
        {AggregateKind::VarP, {i16(1), i16(2), i16(3), i16(4)}, "Double:1.25"},
        {AggregateKind::StDev, {i16(2), i16(4), i16(4), i16(4), i16(5), i16(5), i16(7), i16(9)}, "Double:2.1380899352994"},
        {AggregateKind::StDevP, {i16(2), i16(4), i16(4), i16(4), i16(5), i16(5), i16(7), i16(9)}, "Double:2"},
        {AggregateKind::StDev, {i16(1)}, "Null"},
        {AggregateKind::VarP, {i16(1)}, "Double:0"},
    };
    for (const Case& c : cases) EXPECT_EQ(aggregate(c.kind, c.values), c.expected) << static_cast<int>(c.kind);
}

TEST(SqlAggregates, NamesAreFoundWithoutRegardToCase) {
    EXPECT_EQ(findAggregate("sum"), AggregateKind::Sum);
    EXPECT_EQ(findAggregate("STDEVP"), AggregateKind::StDevP);
    EXPECT_EQ(findAggregate("Median"), std::nullopt);
}
