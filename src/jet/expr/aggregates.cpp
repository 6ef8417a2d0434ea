#include "jet/expr/aggregates.h"

#include <cmath>

#include "jet/expr/conversions.h"
#include "jet/expr/text_util.h"
#include "jet/expr/value_ops.h"

namespace jet::sql {

namespace {

// What a value adds to a sum: exact kinds stay, the rest count as Double.
Value summand(const Value& v) {
    switch (v.kind()) {
    case ValueKind::Boolean: case ValueKind::Byte: case ValueKind::Integer: case ValueKind::Long:
    case ValueKind::Currency: case ValueKind::Double: case ValueKind::Decimal:
        return v;
    default:
        return Value::dbl(toDouble(v));  // Single, Date and numeric text; other text is a type mismatch
    }
}

}  // namespace

std::optional<AggregateKind> findAggregate(std::string_view name) {
    static constexpr std::pair<std::string_view, AggregateKind> kNames[] = {
        {"Count", AggregateKind::Count}, {"Sum", AggregateKind::Sum},     {"Avg", AggregateKind::Avg},
        {"Min", AggregateKind::Min},     {"Max", AggregateKind::Max},     {"First", AggregateKind::First},
        {"Last", AggregateKind::Last},   {"StDev", AggregateKind::StDev}, {"StDevP", AggregateKind::StDevP},
        {"Var", AggregateKind::Var},     {"VarP", AggregateKind::VarP},
    };
    for (const auto& [text, kind] : kNames)
        if (equalsIgnoreCase(name, text)) return kind;
    return std::nullopt;
}

Accumulator::Accumulator(AggregateKind kind) : kind_(kind) {}

void Accumulator::add(const Value& v) {
    if (kind_ == AggregateKind::CountStar) {
        ++count_;
        return;
    }
    if (kind_ == AggregateKind::First) {
        if (!seen_) held_ = v, seen_ = true;
        return;
    }
    if (kind_ == AggregateKind::Last) {
        held_ = v;
        seen_ = true;
        return;
    }
    if (v.isNull()) return;
    switch (kind_) {
    case AggregateKind::Count: break;
    case AggregateKind::Sum:
    case AggregateKind::Avg:
        // Integer sums start as Long so they widen from there (to Double past its range).
        held_ = jet::sql::add(count_ == 0 ? Value::longInt(0) : held_, summand(v));
        break;
    case AggregateKind::Min:
        if (count_ == 0 || orderCompare(v, held_) < 0) held_ = v;
        break;
    case AggregateKind::Max:
        if (count_ == 0 || orderCompare(v, held_) > 0) held_ = v;
        break;
    default: {
        double x = toDouble(v);
        double delta = x - mean_;
        mean_ += delta / static_cast<double>(count_ + 1);
        m2_ += delta * (x - mean_);
        break;
    }
    }
    ++count_;
}

Value Accumulator::result() const {
    switch (kind_) {
    case AggregateKind::CountStar:
    case AggregateKind::Count:
        return Value::longInt(static_cast<int32_t>(count_));
    case AggregateKind::First:
    case AggregateKind::Last:
    case AggregateKind::Sum:
    case AggregateKind::Min:
    case AggregateKind::Max:
        return held_;
    case AggregateKind::Avg: {
        if (count_ == 0) return Value();
        Value n = Value::longInt(static_cast<int32_t>(count_));
        if (held_.kind() == ValueKind::Currency) return convertTo(divide(held_, n), ValueKind::Currency);
        if (held_.kind() == ValueKind::Decimal) return divide(held_, Value::decimal(toDecimal(n)));
        return Value::dbl(toDouble(held_) / static_cast<double>(count_));
    }
    case AggregateKind::Var:
    case AggregateKind::StDev:
    case AggregateKind::VarP:
    case AggregateKind::StDevP: {
        bool sample = kind_ == AggregateKind::Var || kind_ == AggregateKind::StDev;
        if (count_ < (sample ? 2 : 1)) return Value();
        double variance = m2_ / static_cast<double>(sample ? count_ - 1 : count_);
        if (variance < 0) variance = 0;
        bool root = kind_ == AggregateKind::StDev || kind_ == AggregateKind::StDevP;
        return Value::dbl(root ? std::sqrt(variance) : variance);
    }
    }
    return Value();
}

}  // namespace jet::sql
