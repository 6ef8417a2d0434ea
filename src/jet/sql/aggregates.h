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
    void addNumber(const Value& v);

    AggregateKind kind_;
    int64_t count_ = 0;
    Value best_;     // Min/Max/First/Last, and exact Sum for Currency/Decimal/Long
    bool seen_ = false;
    double mean_ = 0, m2_ = 0, sum_ = 0;  // Welford's running mean and square sum
    ValueKind sumKind_ = ValueKind::Null;
};

}  // namespace jet::sql
