// Name resolution and expression binding, including the post-aggregate form in which aggregate
// calls and GROUP BY expressions become columns of the grouped row.
#include "jet/expr/binder.h"
#include "jet/expr/sql_errors.h"
#include "jet/expr/text_util.h"

namespace jet::sql {

BoundPtr makeBound(BoundExpr::Op op, const Expr& source) {
    auto b = std::make_shared<BoundExpr>();
    b->op = op;
    b->source = source.source;
    b->pos = source.pos;
    b->end = source.end;
    return b;
}

namespace {

bool isNumberType(ColumnType t) {
    switch (t) {
    case ColumnType::Byte: case ColumnType::Integer: case ColumnType::Long: case ColumnType::Currency:
    case ColumnType::Single: case ColumnType::Double: case ColumnType::Numeric: case ColumnType::Boolean:
        return true;
    default:
        return false;
    }
}

int numberRank(ColumnType t) {
    switch (t) {
    case ColumnType::Boolean: return 0;
    case ColumnType::Byte: return 1;
    case ColumnType::Integer: return 2;
    case ColumnType::Long: return 3;
    case ColumnType::Single: return 4;
    case ColumnType::Double: return 5;
    case ColumnType::Currency: return 6;
    default: return 7;
    }
}

// The type a binary operator gives, as far as it can be told before running.
ColumnType binaryType(BinaryOp op, ColumnType a, ColumnType b) {
    switch (op) {
    case BinaryOp::Concat: return ColumnType::Text;
    case BinaryOp::Div: case BinaryOp::Pow: return ColumnType::Double;
    case BinaryOp::IntDiv: case BinaryOp::Mod: return ColumnType::Long;
    case BinaryOp::Add: case BinaryOp::Sub: case BinaryOp::Mul:
        if (a == ColumnType::DateTime || b == ColumnType::DateTime) return op == BinaryOp::Mul ? ColumnType::Double : ColumnType::DateTime;
        if (!isNumberType(a) || !isNumberType(b)) return op == BinaryOp::Add ? ColumnType::Text : ColumnType::Double;
        {
            ColumnType wider = numberRank(a) >= numberRank(b) ? a : b;
            if (wider == ColumnType::Boolean || wider == ColumnType::Byte) return ColumnType::Integer;
            if (wider == ColumnType::Single && (a == ColumnType::Long || b == ColumnType::Long)) return ColumnType::Double;
            return wider;
        }
    default: return ColumnType::Boolean;
    }
}

ColumnType aggregateType(AggregateKind kind, ColumnType arg) {
    switch (kind) {
    case AggregateKind::CountStar: case AggregateKind::Count: return ColumnType::Long;
    case AggregateKind::Sum:
        if (arg == ColumnType::Currency || arg == ColumnType::Numeric) return arg;
        if (arg == ColumnType::Byte || arg == ColumnType::Integer || arg == ColumnType::Long || arg == ColumnType::Boolean)
            return ColumnType::Long;
        return ColumnType::Double;
    case AggregateKind::Avg:
        return arg == ColumnType::Currency || arg == ColumnType::Numeric ? arg : ColumnType::Double;
    case AggregateKind::Min: case AggregateKind::Max: case AggregateKind::First: case AggregateKind::Last: return arg;
    default: return ColumnType::Double;
    }
}

std::string paramName(const Expr& e) { return e.qualifier.empty() ? e.name : e.qualifier + "." + e.name; }

struct Match {
    int level = 0;
    size_t index = 0;
    ColumnType type = ColumnType::Text;
};

// Finds a column by (optional) qualifier and name in one scope's own columns.
std::optional<Match> findInScope(const BindScope& scope, const Expr& e) {
    std::optional<Match> found;
    for (size_t i = 0; i < scope.columns.size(); ++i) {
        const ScopeColumn& c = scope.columns[i];
        if (c.name.empty() || !equalsIgnoreCase(c.name, e.name)) continue;
        if (!e.qualifier.empty() && !equalsIgnoreCase(c.table, e.qualifier)) continue;
        if (found) raise(ambiguousColumnError(e.qualifier.empty() ? e.name : e.text()));
        found = Match{0, i, c.type};
    }
    return found;
}

const SelectItem* findAlias(const BindScope& scope, const Expr& e) {
    if (!scope.aliases || !e.qualifier.empty()) return nullptr;
    for (const auto& item : *scope.aliases)
        if (!item.alias.empty() && equalsIgnoreCase(item.alias, e.name)) return &item;
    return nullptr;
}

}  // namespace

ColumnType typeOfValue(const Value& v) {
    switch (v.kind()) {
    case ValueKind::Boolean: return ColumnType::Boolean;
    case ValueKind::Byte: return ColumnType::Byte;
    case ValueKind::Integer: return ColumnType::Integer;
    case ValueKind::Long: return ColumnType::Long;
    case ValueKind::Currency: return ColumnType::Currency;
    case ValueKind::Single: return ColumnType::Single;
    case ValueKind::Double: return ColumnType::Double;
    case ValueKind::DateTime: return ColumnType::DateTime;
    case ValueKind::Binary: return ColumnType::Binary;
    case ValueKind::Guid: return ColumnType::Guid;
    case ValueKind::Decimal: return ColumnType::Numeric;
    default: return ColumnType::Text;
    }
}

bool hasAggregate(const Expr& e) {
    if (e.kind == ExprKind::Function && findAggregate(e.name)) return true;
    for (const auto& a : e.args)
        if (hasAggregate(*a)) return true;
    return false;
}

void splitConjuncts(const ExprPtr& e, std::vector<ExprPtr>& out) {
    if (!e) return;
    if (e->kind == ExprKind::Binary && e->binaryOp == BinaryOp::And) {
        splitConjuncts(e->args[0], out);
        splitConjuncts(e->args[1], out);
        return;
    }
    out.push_back(e);
}

BoundPtr ExprBinder::bind(const Expr& e, const BindScope& scope) { return bindExpr(e, scope, nullptr); }

BoundPtr ExprBinder::bindAggregated(const Expr& e, const BindScope& aggScope, AggregateBinding& agg) {
    if (e.kind == ExprKind::Function && findAggregate(e.name)) {
        AggregateSpec spec;
        spec.kind = *findAggregate(e.name);
        ColumnType argType = ColumnType::Long;
        if (e.starArgument) {
            if (spec.kind != AggregateKind::Count) raise(syntaxError(SyntaxContext::Expression, e.text(), 0, "引数", e.text()));
            spec.kind = AggregateKind::CountStar;
        } else {
            if (e.args.size() != 1) raise(syntaxError(SyntaxContext::Expression, e.text(), 0, "引数 1 個", e.text()));
            spec.argument = bindExpr(*e.args[0], *agg.input, nullptr);
            argType = spec.argument->type;
        }
        auto b = makeBound(BoundExpr::Op::Column, e);
        b->index = agg.keys.size() + agg.specs.size();
        b->type = aggregateType(spec.kind, argType);
        agg.specs.push_back(std::move(spec));
        return b;
    }
    bool matchable = e.kind != ExprKind::Literal && e.kind != ExprKind::Param && !e.subquery && !hasAggregate(e);
    if (matchable && !agg.keys.empty()) {
        // Binding in the FROM row can only fail for reasons the grouped form would also report.
        BoundPtr plain = bindExpr(e, *agg.input, nullptr);
        for (size_t k = 0; k < agg.keys.size(); ++k)
            if (sameBound(*plain, *agg.keys[k])) {
                auto b = makeBound(BoundExpr::Op::Column, e);
                b->index = k;
                b->type = agg.keys[k]->type;
                return b;
            }
    }
    return nullptr;
}

BoundPtr ExprBinder::bindExpr(const Expr& e, const BindScope& scope, AggregateBinding* agg) {
    if (agg)
        if (BoundPtr b = bindAggregated(e, scope, *agg)) return b;
    using Op = BoundExpr::Op;
    switch (e.kind) {
    case ExprKind::Literal: {
        auto b = makeBound(Op::Constant, e);
        b->constant = e.literal;
        b->type = typeOfValue(e.literal);
        return b;
    }
    case ExprKind::Column: return bindColumn(e, scope, agg);
    case ExprKind::Param: {
        auto b = makeBound(Op::Param, e);
        b->index = params_.slotForOrdinal(e.paramOrdinal);
        return b;
    }
    case ExprKind::Star:
        raise(syntaxError(SyntaxContext::Expression, e.text(), 0, "列名", e.text()));
    case ExprKind::Unary: {
        auto b = makeBound(Op::Unary, e);
        b->unaryOp = e.unaryOp;
        b->args.push_back(bindExpr(*e.args[0], scope, agg));
        b->type = e.unaryOp == UnaryOp::Not ? ColumnType::Boolean : b->args[0]->type;
        return b;
    }
    case ExprKind::Binary: {
        auto b = makeBound(Op::Binary, e);
        b->binaryOp = e.binaryOp;
        b->args.push_back(bindExpr(*e.args[0], scope, agg));
        b->args.push_back(bindExpr(*e.args[1], scope, agg));
        b->type = binaryType(e.binaryOp, b->args[0]->type, b->args[1]->type);
        return b;
    }
    case ExprKind::Function: return bindFunction(e, scope, agg);
    case ExprKind::Between:
    case ExprKind::InList:
    case ExprKind::IsNull:
    case ExprKind::Like: {
        Op op = e.kind == ExprKind::Between ? Op::Between
              : e.kind == ExprKind::InList  ? Op::InList
              : e.kind == ExprKind::IsNull  ? Op::IsNull
                                            : Op::Like;
        auto b = makeBound(op, e);
        b->negated = e.negated;
        b->type = ColumnType::Boolean;
        for (const auto& a : e.args) b->args.push_back(bindExpr(*a, scope, agg));
        if (op == Op::Like && b->args[1]->op == Op::Constant && b->args[1]->constant.kind() == ValueKind::Text)
            b->pattern = std::make_shared<LikePattern>(b->args[1]->constant.asText());
        return b;
    }
    case ExprKind::InSelect: {
        auto b = bindSubquery(e, scope, Op::InSubquery);
        b->args.insert(b->args.begin(), bindExpr(*e.args[0], scope, agg));
        return b;
    }
    case ExprKind::Quantified: {
        auto b = bindSubquery(e, scope, Op::Quantified);
        b->binaryOp = e.binaryOp;
        b->all = e.quantifierAll;
        b->args.insert(b->args.begin(), bindExpr(*e.args[0], scope, agg));
        return b;
    }
    case ExprKind::Exists: return bindSubquery(e, scope, Op::Exists);
    case ExprKind::Subquery: return bindSubquery(e, scope, Op::ScalarSubquery);
    }
    raise(syntaxError(SyntaxContext::Expression, e.text(), 0, "式", e.text()));
}

BoundPtr ExprBinder::bindColumn(const Expr& e, const BindScope& scope, AggregateBinding* agg) {
    if (agg) {
        if (findInScope(*agg->input, e)) raise(notInAggregateError(e.text()));
    } else if (auto m = findInScope(scope, e)) {
        auto b = makeBound(BoundExpr::Op::Column, e);
        b->index = m->index;
        b->type = m->type;
        return b;
    }
    if (const SelectItem* alias = findAlias(scope, e); alias && alias->expr->kind != ExprKind::Star) {
        std::string key = upperAscii(alias->alias);
        if (!aliasesInProgress_.count(key)) {
            aliasesInProgress_.insert(key);
            struct Done {
                std::set<std::string>& s;
                std::string k;
                ~Done() { s.erase(k); }
            } done{aliasesInProgress_, key};
            return bindExpr(*alias->expr, scope, agg);
        }
    }
    int level = 1;
    for (const BindScope* s = scope.outer; s; s = s->outer, ++level) {
        if (auto m = findInScope(*s, e)) {
            ++outerReferences_;
            auto b = makeBound(BoundExpr::Op::Column, e);
            b->level = level;
            b->index = m->index;
            b->type = m->type;
            return b;
        }
    }
    // Jet turns a name it cannot place into a parameter the caller must supply.
    auto b = makeBound(BoundExpr::Op::Param, e);
    b->index = params_.slotForName(paramName(e));
    return b;
}

BoundPtr ExprBinder::bindFunction(const Expr& e, const BindScope& scope, AggregateBinding* agg) {
    if (findAggregate(e.name)) raise(aggregateInWhereError(e.text()));
    if (e.starArgument) raise(syntaxError(SyntaxContext::Expression, e.text(), 0, "引数", e.text()));
    if (equalsIgnoreCase(e.name, "IIf") && e.args.size() == 3) {
        auto b = makeBound(BoundExpr::Op::IIf, e);
        for (const auto& a : e.args) b->args.push_back(bindExpr(*a, scope, agg));
        b->type = b->args[1]->type;
        return b;
    }
    const FunctionDef* fn = findFunction(e.name);
    if (!fn) raise(unknownFunctionError(e.name, e.text()));
    auto b = makeBound(BoundExpr::Op::Function, e);
    b->function = fn;
    for (const auto& a : e.args) b->args.push_back(bindExpr(*a, scope, agg));
    b->type = ColumnType::Text;
    static constexpr std::pair<const char*, ColumnType> kKnownTypes[] = {
        {"CLng", ColumnType::Long}, {"CInt", ColumnType::Integer}, {"CDbl", ColumnType::Double},
        {"CCur", ColumnType::Currency}, {"CDate", ColumnType::DateTime}, {"CBool", ColumnType::Boolean},
        {"CByte", ColumnType::Byte}, {"CSng", ColumnType::Single}, {"Len", ColumnType::Long},
        {"Year", ColumnType::Integer}, {"Month", ColumnType::Integer}, {"Day", ColumnType::Integer},
        {"Now", ColumnType::DateTime}, {"Date", ColumnType::DateTime}, {"DateAdd", ColumnType::DateTime},
        {"DateSerial", ColumnType::DateTime}, {"DateValue", ColumnType::DateTime}, {"DateDiff", ColumnType::Long},
        {"Abs", ColumnType::Double}, {"Int", ColumnType::Double}, {"Fix", ColumnType::Double},
        {"Round", ColumnType::Double}, {"Val", ColumnType::Double}, {"InStr", ColumnType::Long},
    };
    for (const auto& [name, type] : kKnownTypes)
        if (equalsIgnoreCase(fn->name, name)) b->type = type;
    if ((equalsIgnoreCase(fn->name, "Abs") || equalsIgnoreCase(fn->name, "Int") || equalsIgnoreCase(fn->name, "Fix")) &&
        !b->args.empty())
        b->type = b->args[0]->type;
    return b;
}

BoundPtr ExprBinder::bindSubquery(const Expr& e, const BindScope& scope, BoundExpr::Op op) {
    raise(syntaxError(SyntaxContext::Expression, e.text(), 0, "式", e.text()));
}

}  // namespace jet::sql
