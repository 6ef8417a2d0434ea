#pragma once
// Accumulators for the aggregate functions; the executor feeds them one value per row and asks
// for the result at the end of the group. Null values are skipped by all of them except
// Count(*), First and Last. Result types: Count -> Long; Sum of Byte/Integer/Long/Boolean ->
// Long (widening to Double on overflow), of Single/Double/Date/text -> Double, of Currency ->
// Currency, of Decimal -> Decimal; Avg -> Double (Currency/Decimal keep their type);
// Min/Max/First/Last -> the value itself; StDev/StDevP/Var/VarP -> Double. Sum, Avg, Min, Max
// of no values are Null; StDev and Var need two values, else Null.
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "jet/common/value.h"

namespace jet::sql {

enum class AggregateKind { CountStar, Count, Sum, Avg, Min, Max, First, Last, StDev, StDevP, Var, VarP };

// Count, Sum, ... by name (case-insensitive); Count gives Count (the executor picks CountStar
// for Count(*)).
std::optional<AggregateKind> findAggregate(std::string_view name);

class Accumulator {
public:
    explicit Accumulator(AggregateKind kind);
    void add(const Value& v);  // raises a type mismatch for text Sum/Avg that does not read as a number
    Value result() const;
    AggregateKind kind() const { return kind_; }

private:
    AggregateKind kind_;
    int64_t count_ = 0;     // values taken (rows, for Count(*))
    Value held_;            // the running sum, or the Min/Max/First/Last value
    bool seen_ = false;     // First has its value
    double mean_ = 0, m2_ = 0;  // Welford's running mean and sum of squared deviations
};

}  // namespace jet::sql
