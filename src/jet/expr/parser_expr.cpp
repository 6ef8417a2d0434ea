// Expressions, with VBA's precedence: ^, unary -, * /, \, Mod, + -, &, comparisons, Not, And,
// Or, Xor, Eqv, Imp.
#include <cerrno>
#include <cstdlib>

#include "jet/expr/date_literal.h"
#include "jet/expr/parser.h"
#include "jet/expr/parser_impl.h"
#include "jet/expr/text_util.h"

namespace jet::sql {

ExprPtr Parser::makeExpr(ExprKind kind, size_t pos) {
    auto e = std::make_shared<Expr>();
    e->kind = kind;
    e->pos = pos;
    e->source = source_;
    return e;
}

size_t Parser::sourceEnd(size_t start) const {
    return std::max(at_ > 0 ? tokens_[at_ - 1].end : start, start);
}

void Parser::finish(const ExprPtr& e) {
    e->end = sourceEnd(e->pos);
    measure(*e);
}

void Parser::measure(const Expr& e) {
    int height = 1;
    for (const auto& arg : e.args) {
        auto h = heights_.find(arg.get());
        height = std::max(height, (h == heights_.end() ? 1 : h->second) + 1);
    }
    if (height > DepthGuard::kMaxHeight) failExpression(exprStart_, "より浅い入れ子の式");
    heights_[&e] = height;
}

ExprPtr Parser::makeBinary(BinaryOp op, ExprPtr left, ExprPtr right) {
    auto e = makeExpr(ExprKind::Binary, left->pos);
    e->binaryOp = op;
    e->args = {std::move(left), std::move(right)};
    finish(e);
    return e;
}

// Operands [from, to) joined by `op`, split in the middle: a chain of thousands of ORs (generated
// criteria) then makes a tree only as deep as the logarithm of its length. Only operators whose
// grouping cannot change the result (And, Or, Xor, Eqv, &) are joined this way.
ExprPtr Parser::balancedChain(BinaryOp op, const std::vector<ExprPtr>& operands, const std::vector<size_t>& ends,
                              size_t from, size_t to) {
    if (to - from == 1) return operands[from];
    size_t middle = from + (to - from + 1) / 2;
    ExprPtr left = balancedChain(op, operands, ends, from, middle);
    ExprPtr right = balancedChain(op, operands, ends, middle, to);
    auto e = makeExpr(ExprKind::Binary, left->pos);
    e->binaryOp = op;
    e->args = {std::move(left), std::move(right)};
    e->end = ends[to - 1];
    measure(*e);
    return e;
}

// Short chains keep the left-to-right tree that the statement's text shows.
template <typename Operand>
ExprPtr Parser::parseAssociativeChain(BinaryOp op, std::string_view word, Operand next) {
    constexpr size_t kBalanceAbove = 64;
    ExprPtr first = next();
    if (!isWord(word) && !isSymbol(word)) return first;
    std::vector<ExprPtr> operands{first};
    std::vector<size_t> ends{tokens_[at_ - 1].end};
    while (isWord(word) || isSymbol(word)) {
        advance();
        operands.push_back(next());
        ends.push_back(tokens_[at_ - 1].end);
    }
    if (operands.size() > kBalanceAbove) return balancedChain(op, operands, ends, 0, operands.size());
    ExprPtr left = operands[0];
    for (size_t i = 1; i < operands.size(); ++i) {
        auto e = makeExpr(ExprKind::Binary, left->pos);
        e->binaryOp = op;
        e->args = {left, operands[i]};
        e->end = ends[i];
        measure(*e);
        left = e;
    }
    return left;
}

ExprPtr Parser::parseClauseExpr(size_t& start) {
    start = peek().pos;
    size_t saved = exprStart_;
    exprStart_ = start;
    ExprPtr e = parseExpr();
    exprStart_ = saved;
    return e;
}

DepthGuard::DepthGuard(Parser& p) : parser_(p) {
    if (++parser_.depth_ > kMaxDepth) {
        --parser_.depth_;
        parser_.failExpression(parser_.exprStart_, "より浅い入れ子の式");
    }
}

void ChainDepth::deeper() {
    DepthGuard level(parser_);  // checks the limit; the level itself is kept until the chain ends
    ++parser_.depth_;
    ++added_;
}

ExprPtr Parser::parseExpr() {
    DepthGuard guard(*this);
    return parseImp();
}

ExprPtr Parser::parseImp() {
    ExprPtr left = parseEqv();
    while (acceptWord("IMP")) left = makeBinary(BinaryOp::Imp, left, parseEqv());
    return left;
}

ExprPtr Parser::parseEqv() { return parseAssociativeChain(BinaryOp::Eqv, "EQV", [this] { return parseXor(); }); }

ExprPtr Parser::parseXor() { return parseAssociativeChain(BinaryOp::Xor, "XOR", [this] { return parseOr(); }); }

ExprPtr Parser::parseOr() { return parseAssociativeChain(BinaryOp::Or, "OR", [this] { return parseAnd(); }); }

ExprPtr Parser::parseAnd() { return parseAssociativeChain(BinaryOp::And, "AND", [this] { return parseNot(); }); }

ExprPtr Parser::parseNot() {
    DepthGuard guard(*this);
    if (isWord("NOT")) {
        auto e = makeExpr(ExprKind::Unary, advance().pos);
        e->unaryOp = UnaryOp::Not;
        e->args.push_back(parseNot());
        finish(e);
        return e;
    }
    return parseComparison();
}

ExprPtr Parser::parseComparison() {
    ExprPtr left = parseConcat();
    while (true) {
        const Token& t = peek();
        BinaryOp op;
        bool comparison = t.kind == TokenKind::Symbol;
        if (comparison) {
            if (t.text == "=") op = BinaryOp::Eq;
            else if (t.text == "<>" || t.text == "!=") op = BinaryOp::Ne;
            else if (t.text == "<") op = BinaryOp::Lt;
            else if (t.text == "<=") op = BinaryOp::Le;
            else if (t.text == ">") op = BinaryOp::Gt;
            else if (t.text == ">=") op = BinaryOp::Ge;
            else comparison = false;
        }
        if (comparison) {
            advance();
            if ((isWord("ANY") || isWord("SOME") || isWord("ALL")) && isSymbol("(", 1) && isWord("SELECT", 2)) {
                auto q = makeExpr(ExprKind::Quantified, left->pos);
                q->binaryOp = op;
                q->quantifierAll = isWord("ALL");
                at_ += 2;
                q->args.push_back(left);
                q->subquery = parseSelect();
                expectSymbol(")", SyntaxContext::Expression);
                finish(q);
                left = q;
            } else {
                left = makeBinary(op, left, parseConcat());
            }
            continue;
        }
        bool negated = false;
        size_t save = at_;
        if (isWord("NOT") && (isWord("LIKE", 1) || isWord("IN", 1) || isWord("BETWEEN", 1))) {
            negated = true;
            advance();
        }
        if (acceptWord("LIKE")) {
            auto e = makeExpr(ExprKind::Like, left->pos);
            e->negated = negated;
            e->args = {left, parseConcat()};
            finish(e);
            left = e;
        } else if (acceptWord("BETWEEN")) {
            auto e = makeExpr(ExprKind::Between, left->pos);
            e->negated = negated;
            ExprPtr low = parseConcat();
            if (!acceptWord("AND")) failExpression(exprStart_, "AND");
            e->args = {left, low, parseConcat()};
            finish(e);
            left = e;
        } else if (acceptWord("IN")) {
            if (!acceptSymbol("(")) failExpression(exprStart_, "'('");
            ExprPtr e;
            if (isWord("SELECT")) {
                e = makeExpr(ExprKind::InSelect, left->pos);
                e->args = {left};
                e->subquery = parseSelect();
            } else {
                e = makeExpr(ExprKind::InList, left->pos);
                e->args = {left};
                do {
                    e->args.push_back(parseExpr());
                } while (acceptSymbol(","));
            }
            if (!acceptSymbol(")")) failExpression(exprStart_, "')'");
            e->negated = negated;
            finish(e);
            left = e;
        } else if (acceptWord("IS")) {
            auto e = makeExpr(ExprKind::IsNull, left->pos);
            e->negated = acceptWord("NOT");
            if (!acceptWord("NULL")) failExpression(exprStart_, "NULL");
            e->args = {left};
            finish(e);
            left = e;
        } else {
            at_ = save;
            return left;
        }
    }
}

ExprPtr Parser::parseConcat() {
    return parseAssociativeChain(BinaryOp::Concat, "&", [this] { return parseAdditive(); });
}

ExprPtr Parser::parseAdditive() {
    ExprPtr left = parseMod();
    while (true) {
        if (acceptSymbol("+")) left = makeBinary(BinaryOp::Add, left, parseMod());
        else if (acceptSymbol("-")) left = makeBinary(BinaryOp::Sub, left, parseMod());
        else return left;
    }
}

ExprPtr Parser::parseMod() {
    ExprPtr left = parseIntDiv();
    while (acceptWord("MOD")) left = makeBinary(BinaryOp::Mod, left, parseIntDiv());
    return left;
}

ExprPtr Parser::parseIntDiv() {
    ExprPtr left = parseMultiplicative();
    while (acceptSymbol("\\")) left = makeBinary(BinaryOp::IntDiv, left, parseMultiplicative());
    return left;
}

ExprPtr Parser::parseMultiplicative() {
    ExprPtr left = parseUnary();
    while (true) {
        if (acceptSymbol("*")) left = makeBinary(BinaryOp::Mul, left, parseUnary());
        else if (acceptSymbol("/")) left = makeBinary(BinaryOp::Div, left, parseUnary());
        else return left;
    }
}

ExprPtr Parser::parseUnary() {
    DepthGuard guard(*this);
    if (isSymbol("-") || isSymbol("+")) {
        auto e = makeExpr(ExprKind::Unary, peek().pos);
        e->unaryOp = advance().text == "-" ? UnaryOp::Neg : UnaryOp::Plus;
        e->args.push_back(parseUnary());
        finish(e);
        return e;
    }
    return parsePower();
}

ExprPtr Parser::parsePower() {
    ExprPtr left = parsePrimary();
    while (acceptSymbol("^")) {
        // -2^2 is -(2^2), but 2^-1 takes the sign into the exponent.
        ExprPtr right;
        if (isSymbol("-") || isSymbol("+")) right = parseUnary();
        else right = parsePrimary();
        left = makeBinary(BinaryOp::Pow, left, right);
    }
    return left;
}

ExprPtr Parser::parsePrimary() {
    const Token& t = peek();
    size_t pos = t.pos;
    switch (t.kind) {
    case TokenKind::Number: {
        auto e = makeExpr(ExprKind::Literal, pos);
        std::string text = advance().text;
        bool integral = text.find_first_of(".eE") == std::string::npos;
        errno = 0;
        long long n = integral ? std::strtoll(text.c_str(), nullptr, 10) : 0;
        if (integral && errno == 0 && n >= INT32_MIN && n <= INT32_MAX) e->literal = Value::longInt(static_cast<int32_t>(n));
        else e->literal = Value::dbl(std::strtod(text.c_str(), nullptr));
        finish(e);
        return e;
    }
    case TokenKind::HexNumber: {
        auto e = makeExpr(ExprKind::Literal, pos);
        std::string digits = advance().text;
        if (digits.size() > 8) failExpression(exprStart_, "8 桁以内の 16 進数");
        unsigned long v = std::strtoul(digits.c_str(), nullptr, 16);
        // As in VBA, up to four digits make a 16-bit Integer and more make a 32-bit Long.
        if (digits.size() <= 4) e->literal = Value::integer(static_cast<int16_t>(static_cast<uint16_t>(v)));
        else e->literal = Value::longInt(static_cast<int32_t>(static_cast<uint32_t>(v)));
        finish(e);
        return e;
    }
    case TokenKind::String: {
        auto e = makeExpr(ExprKind::Literal, pos);
        e->literal = Value::text(advance().text);
        finish(e);
        return e;
    }
    case TokenKind::Date: {
        auto e = makeExpr(ExprKind::Literal, pos);
        std::string text = advance().text;
        auto days = parseDateLiteral(text);
        if (!days) raise(badDateError(trimStatementText(sql_.substr(exprStart_))));
        e->literal = Value::dateTime(*days);
        finish(e);
        return e;
    }
    case TokenKind::Param: {
        auto e = makeExpr(ExprKind::Param, pos);
        advance();
        e->paramOrdinal = positionalParams_++;
        finish(e);
        return e;
    }
    case TokenKind::Symbol:
        if (t.text == "(") {
            advance();
            ExprPtr inner;
            if (isWord("SELECT")) {
                inner = makeExpr(ExprKind::Subquery, pos);
                inner->subquery = parseSelect();
            } else {
                inner = parseExpr();
            }
            if (!acceptSymbol(")")) failExpression(exprStart_, "')'");
            // The parentheses belong to the expression's text: an expression that starts with
            // this one starts at the '(' too, and stored queries keep the text as written.
            inner->pos = pos;
            finish(inner);
            return inner;
        }
        failExpression(exprStart_, "式");
    case TokenKind::Word:
        if (isWord("NULL")) {
            auto e = makeExpr(ExprKind::Literal, pos);
            advance();
            finish(e);
            return e;
        }
        if (isWord("TRUE") || isWord("FALSE") || isWord("YES") || isWord("NO")) {
            auto e = makeExpr(ExprKind::Literal, pos);
            bool b = isWord("TRUE") || isWord("YES");
            advance();
            e->literal = Value::boolean(b);
            finish(e);
            return e;
        }
        if (isWord("EXISTS") && isSymbol("(", 1)) {
            auto e = makeExpr(ExprKind::Exists, pos);
            at_ += 2;
            if (!isWord("SELECT")) failExpression(exprStart_, "SELECT");
            e->subquery = parseSelect();
            if (!acceptSymbol(")")) failExpression(exprStart_, "')'");
            finish(e);
            return e;
        }
        if (isReservedWord(t.text) && !isSymbol("(", 1)) failExpression(exprStart_, "式");
        return parseNameOrCall();
    case TokenKind::QuotedName:
        return parseNameOrCall();
    case TokenKind::End:
        failExpression(exprStart_, "式");
    }
    failExpression(exprStart_, "式");
}

ExprPtr Parser::parseNameOrCall() {
    size_t pos = peek().pos;
    bool bare = peek().kind == TokenKind::Word;
    std::string first = advance().text;
    if (bare && isSymbol("(")) {
        auto e = makeExpr(ExprKind::Function, pos);
        e->name = first;
        advance();
        if (isSymbol("*")) {
            advance();
            e->starArgument = true;
        } else if (!isSymbol(")")) {
            do {
                e->args.push_back(parseExpr());
            } while (acceptSymbol(","));
        }
        if (!acceptSymbol(")")) failExpression(exprStart_, "')'");
        finish(e);
        return e;
    }
    std::vector<std::string> parts{first};
    while ((isSymbol(".") || isSymbol("!")) &&
           (peek(1).kind == TokenKind::Word || peek(1).kind == TokenKind::QuotedName || isSymbol("*", 1))) {
        advance();
        if (isSymbol("*")) {
            advance();
            auto star = makeExpr(ExprKind::Star, pos);
            for (size_t i = 0; i < parts.size(); ++i) star->qualifier += (i ? "." : "") + parts[i];
            finish(star);
            return star;
        }
        parts.push_back(advance().text);
    }
    auto e = makeExpr(ExprKind::Column, pos);
    e->name = parts.back();
    for (size_t i = 0; i + 1 < parts.size(); ++i) e->qualifier += (i ? "." : "") + parts[i];
    finish(e);
    return e;
}

}  // namespace jet::sql
