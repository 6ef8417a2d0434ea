#include "jet/expr/parser.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "jet/expr/lexer.h"
#include "jet/expr/parser_impl.h"
#include "jet/expr/text_util.h"

namespace jet::sql {

namespace {

constexpr std::array kReserved = {
    "SELECT", "FROM", "WHERE", "GROUP", "BY", "HAVING", "ORDER", "UNION", "ALL", "INNER", "LEFT", "RIGHT",
    "OUTER", "JOIN", "ON", "AS", "AND", "OR", "NOT", "XOR", "EQV", "IMP", "MOD", "LIKE", "IN", "IS", "NULL",
    "BETWEEN", "DISTINCT", "DISTINCTROW", "TOP", "PERCENT", "INTO", "VALUES", "SET", "PIVOT", "TRANSFORM",
    "EXISTS", "ASC", "DESC", "WITH", "PARAMETERS",
};

}  // namespace

bool isReservedWord(std::string_view word) {
    return std::any_of(kReserved.begin(), kReserved.end(), [&](const char* r) { return equalsIgnoreCase(word, r); });
}

Result<Statement> parseStatement(std::string_view sql) {
    auto tokens = tokenize(sql);
    if (!tokens.isOk()) return tokens.error();
    return guarded([&] {
        Parser parser(sql, std::move(tokens.value()));
        return parser.parseWholeStatement();
    });
}

// ---- token access -------------------------------------------------------------------------

const Token& Parser::peek(size_t ahead) const {
    size_t i = std::min(at_ + ahead, tokens_.size() - 1);
    return tokens_[i];
}

const Token& Parser::advance() {
    const Token& t = tokens_[at_];
    if (at_ + 1 < tokens_.size()) ++at_;
    return t;
}

bool Parser::isWord(std::string_view word, size_t ahead) const {
    const Token& t = peek(ahead);
    return t.kind == TokenKind::Word && equalsIgnoreCase(t.text, word);
}

bool Parser::isSymbol(std::string_view symbol, size_t ahead) const {
    const Token& t = peek(ahead);
    return t.kind == TokenKind::Symbol && t.text == symbol;
}

bool Parser::isName(size_t ahead) const {
    const Token& t = peek(ahead);
    return t.kind == TokenKind::QuotedName || (t.kind == TokenKind::Word && !isReservedWord(t.text));
}

bool Parser::acceptWord(std::string_view word) {
    if (!isWord(word)) return false;
    advance();
    return true;
}

bool Parser::acceptSymbol(std::string_view symbol) {
    if (!isSymbol(symbol)) return false;
    advance();
    return true;
}

void Parser::expectWord(std::string_view word, SyntaxContext context) {
    if (!acceptWord(word)) fail(context, word);
}

void Parser::expectSymbol(std::string_view symbol, SyntaxContext context) {
    if (!acceptSymbol(symbol)) fail(context, "'" + std::string(symbol) + "'");
}

std::string Parser::expectName(SyntaxContext context) {
    const Token& t = peek();
    // Inside brackets anything is a name; a bare keyword still serves as a name where only a
    // name can stand (e.g. a column called [Date] written without brackets).
    if (t.kind == TokenKind::QuotedName || t.kind == TokenKind::Word) return advance().text;
    fail(context, "名前");
}

bool Parser::atStatementEnd() const { return peek().kind == TokenKind::End || isSymbol(";"); }

void Parser::fail(SyntaxContext context, std::string_view expected) {
    raise(syntaxError(context, sql_, peek().pos, expected));
}

void Parser::failExpression(size_t exprStart, std::string_view expected) {
    std::string text = trimStatementText(sql_.substr(std::min(exprStart, sql_.size())));
    raise(syntaxError(SyntaxContext::Expression, sql_, peek().pos, expected, text));
}

// ---- statements ---------------------------------------------------------------------------

Statement Parser::parseWholeStatement() {
    Statement stmt;
    stmt.text = std::string(sql_);
    if (acceptWord("PARAMETERS")) {
        stmt.parameters = parseParameterList(SyntaxContext::Parameters, false);
        expectSymbol(";", SyntaxContext::Parameters);
    }
    stmt.body = parseBody();
    acceptSymbol(";");
    if (peek().kind != TokenKind::End) fail(SyntaxContext::TrailingText, "文の終わり");
    stmt.positionalParams = positionalParams_;
    return stmt;
}

std::vector<ParamDecl> Parser::parseParameterList(SyntaxContext context, bool closeOnParen) {
    std::vector<ParamDecl> list;
    do {
        if (closeOnParen && isSymbol(")")) break;
        ParamDecl p;
        // Form references such as [Forms]![Dialog]![Start] are names too.
        size_t namePos = peek().pos;
        p.name = expectName(context);
        bool severalParts = false;
        while ((isSymbol("!") || isSymbol(".")) && (peek(1).kind == TokenKind::Word || peek(1).kind == TokenKind::QuotedName)) {
            advance();
            p.name += "." + advance().text;
            severalParts = true;
        }
        if (severalParts) p.nameText = std::string(sql_.substr(namePos, sourceEnd(namePos) - namePos));
        if (peek().kind == TokenKind::Word) {
            TypeSpec type = parseColumnType(context);
            p.typeName = type.name;
            for (auto a : type.args) p.typeArgs.push_back(static_cast<int>(a));
        }
        list.push_back(std::move(p));
    } while (acceptSymbol(","));
    return list;
}

StatementBody Parser::parseBody() {
    if (isWord("SELECT") || (isSymbol("(") && isWord("SELECT", 1))) return std::move(*parseSelect());
    if (isWord("TRANSFORM")) return parseTransform();
    if (acceptWord("INSERT")) return parseInsert();
    if (acceptWord("UPDATE")) return parseUpdate();
    if (acceptWord("DELETE")) return parseDelete();
    if (acceptWord("TRUNCATE")) {
        expectWord("TABLE", SyntaxContext::Statement);
        TruncateStmt t;
        t.table = expectName(SyntaxContext::Statement);
        return t;
    }
    if (acceptWord("CREATE")) {
        if (acceptWord("TABLE")) return parseCreateTable();
        if (acceptWord("UNIQUE")) {
            expectWord("INDEX", SyntaxContext::CreateIndex);
            return parseCreateIndex(true);
        }
        if (acceptWord("INDEX")) return parseCreateIndex(false);
        if (acceptWord("VIEW")) return parseCreateView();
        if (acceptWord("PROCEDURE") || acceptWord("PROC")) return parseCreateProcedure();
        fail(SyntaxContext::Statement, "TABLE、INDEX、VIEW または PROCEDURE");
    }
    if (acceptWord("ALTER")) {
        if (acceptWord("DATABASE")) return parseAlterDatabase();
        expectWord("TABLE", SyntaxContext::AlterTable);
        return parseAlterTable();
    }
    if (acceptWord("DROP")) return parseDrop();
    if (acceptWord("EXECUTE") || acceptWord("EXEC")) return parseExecute();
    fail(SyntaxContext::Statement, "SELECT、INSERT、UPDATE、DELETE などの文");
}

// ---- SELECT -------------------------------------------------------------------------------

SelectPtr Parser::parseSelect(bool allowTransform) {
    auto stmt = std::make_shared<SelectStmt>();
    auto parseCoreMaybeParenthesized = [&] {
        size_t pos = peek().pos;
        SelectCore core;
        if (isSymbol("(") && isWord("SELECT", 1)) {
            advance();
            core = parseSelectCore();
            expectSymbol(")", SyntaxContext::Select);
        } else {
            core = parseSelectCore();
        }
        core.pos = pos;
        core.end = sourceEnd(pos);
        core.text = std::string(sql_.substr(core.pos, core.end - core.pos));
        return core;
    };
    stmt->pos = peek().pos;
    stmt->cores.push_back(parseCoreMaybeParenthesized());
    if (allowTransform) parsePivot(*stmt);
    while (acceptWord("UNION")) {
        stmt->unionAll.push_back(acceptWord("ALL"));
        if (!isWord("SELECT") && !(isSymbol("(") && isWord("SELECT", 1))) fail(SyntaxContext::Select, "SELECT");
        stmt->cores.push_back(parseCoreMaybeParenthesized());
    }
    if (isWord("ORDER")) stmt->orderBy = parseOrderBy();
    if (allowTransform && !stmt->transform) parsePivot(*stmt);
    stmt->text = std::string(sql_.substr(stmt->pos, sourceEnd(stmt->pos) - stmt->pos));
    return stmt;
}

SelectStmt Parser::parseTransform() {
    expectWord("TRANSFORM", SyntaxContext::Transform);
    size_t start = 0;
    ExprPtr value = parseClauseExpr(start);
    // Access saves the value column's caption as an alias; it names nothing in the result.
    std::string alias;
    if (acceptWord("AS")) alias = expectName(SyntaxContext::Transform);
    if (!isWord("SELECT")) fail(SyntaxContext::Transform, "SELECT");
    SelectPtr select = parseSelect(true);
    if (!select->transform) fail(SyntaxContext::Transform, "PIVOT");
    if (select->cores.size() > 1) fail(SyntaxContext::Transform, "PIVOT");
    select->transform->value = value;
    select->transform->valueAlias = alias;
    return std::move(*select);
}

void Parser::parsePivot(SelectStmt& stmt) {
    if (!acceptWord("PIVOT")) return;
    TransformClause t;
    size_t start = 0;
    size_t pivotPos = peek().pos;
    t.pivot = parseClauseExpr(start);
    // "PIVOT x IN (1, 2)" reads as an IN test; the list is the fixed column headings.
    if (t.pivot->kind == ExprKind::InList && !t.pivot->negated) {
        t.pivotIn.assign(t.pivot->args.begin() + 1, t.pivot->args.end());
        t.pivot = t.pivot->args[0];
    } else if (acceptWord("IN")) {
        expectSymbol("(", SyntaxContext::Transform);
        do {
            t.pivotIn.push_back(parseExpr());
        } while (acceptSymbol(","));
        expectSymbol(")", SyntaxContext::Transform);
    }
    t.pivotText = std::string(sql_.substr(pivotPos, sourceEnd(pivotPos) - pivotPos));
    stmt.transform = std::move(t);
}

SelectCore Parser::parseSelectCore() {
    expectWord("SELECT", SyntaxContext::Select);
    SelectCore core;
    if (acceptWord("DISTINCT")) core.quantifier = Quantifier::Distinct;
    else if (acceptWord("DISTINCTROW")) core.quantifier = Quantifier::DistinctRow;
    else acceptWord("ALL");
    if (acceptWord("TOP")) {
        const Token& n = peek();
        if (n.kind != TokenKind::Number) fail(SyntaxContext::Select, "TOP の件数");
        TopClause top;
        top.count = std::strtod(advance().text.c_str(), nullptr);
        top.percent = acceptWord("PERCENT");
        if (!top.percent && top.count != static_cast<double>(static_cast<long long>(top.count)))
            fail(SyntaxContext::Select, "整数の件数");
        core.top = top;
    }
    parseSelectItems(core);
    if (acceptWord("INTO")) {
        core.intoTable = expectName(SyntaxContext::Select);
        if (acceptWord("IN")) {
            if (peek().kind != TokenKind::String) fail(SyntaxContext::Select, "データベース名");
            advance();
        }
    }
    if (acceptWord("FROM")) core.from = parseFromList();
    if (acceptWord("WHERE")) {
        size_t start = 0;
        core.where = parseClauseExpr(start);
        expectClauseEnd(start, {"GROUP", "HAVING", "ORDER", "UNION", "PIVOT"});
    }
    if (isWord("GROUP")) {
        advance();
        expectWord("BY", SyntaxContext::GroupBy);
        size_t start = peek().pos;
        do {
            size_t s = 0;
            core.groupBy.push_back(parseClauseExpr(s));
        } while (acceptSymbol(","));
        expectClauseEnd(start, {"HAVING", "ORDER", "UNION", "PIVOT"});
    }
    if (acceptWord("HAVING")) {
        size_t start = 0;
        core.having = parseClauseExpr(start);
        expectClauseEnd(start, {"ORDER", "UNION", "PIVOT"});
    }
    return core;
}

void Parser::parseSelectItems(SelectCore& core) {
    do {
        SelectItem item;
        if (isSymbol("*")) {
            item.expr = makeExpr(ExprKind::Star, advance().pos);
            finish(item.expr);
        } else {
            size_t start = 0;
            item.expr = parseClauseExpr(start);
            if (acceptWord("AS")) {
                if (peek().kind == TokenKind::String) item.alias = advance().text;
                else item.alias = expectName(SyntaxContext::Select);
            }
            expectClauseEnd(start, {"FROM", "INTO", "UNION", "ORDER", "WHERE", "GROUP", "HAVING", "PIVOT"});
        }
        core.items.push_back(std::move(item));
    } while (acceptSymbol(","));
}

void Parser::expectClauseEnd(size_t exprStart, std::initializer_list<std::string_view> followWords) {
    if (atStatementEnd() || isSymbol(",") || isSymbol(")")) return;
    for (auto w : followWords)
        if (isWord(w)) return;
    failExpression(exprStart, "演算子");
}

std::vector<TableRefPtr> Parser::parseFromList() {
    std::vector<TableRefPtr> list;
    do {
        list.push_back(parseJoinedTable());
    } while (acceptSymbol(","));
    if (!atStatementEnd() && !isSymbol(")")) {
        static constexpr std::array follow = {"WHERE", "GROUP", "HAVING", "ORDER", "UNION", "PIVOT"};
        bool ok = std::any_of(follow.begin(), follow.end(), [&](const char* w) { return isWord(w); });
        if (!ok) fail(SyntaxContext::From, "WHERE、ORDER BY などの句");
    }
    return list;
}

TableRefPtr Parser::parseJoinedTable() {
    TableRefPtr left = parseTablePrimary();
    ChainDepth chain(*this);
    while (true) {
        JoinKind kind;
        size_t pos = peek().pos;
        if (isWord("INNER") && isWord("JOIN", 1)) {
            kind = JoinKind::Inner;
            at_ += 2;
        } else if ((isWord("LEFT") || isWord("RIGHT"))) {
            kind = isWord("LEFT") ? JoinKind::Left : JoinKind::Right;
            advance();
            acceptWord("OUTER");
            expectWord("JOIN", SyntaxContext::Join);
        } else if (isWord("JOIN")) {
            fail(SyntaxContext::Join, "INNER、LEFT または RIGHT");
        } else {
            return left;
        }
        chain.deeper();
        auto join = std::make_shared<TableRef>();
        join->kind = TableRef::Kind::Join;
        join->join = kind;
        join->pos = pos;
        join->left = left;
        join->right = parseTablePrimary();
        if (!acceptWord("ON")) fail(SyntaxContext::Join, "ON");
        size_t start = 0;
        join->on = parseClauseExpr(start);
        if (!atStatementEnd() && !isSymbol(")") && !isSymbol(",") && !isWord("INNER") && !isWord("LEFT") &&
            !isWord("RIGHT") && !isWord("WHERE") && !isWord("GROUP") && !isWord("ORDER") && !isWord("HAVING") &&
            !isWord("UNION") && !isWord("PIVOT") && !isWord("SET"))
            failExpression(start, "演算子");
        left = join;
    }
}

TableRefPtr Parser::parseTablePrimary() {
    auto ref = std::make_shared<TableRef>();
    ref->pos = peek().pos;
    if (acceptSymbol("(")) {
        // Derived tables and bracketed joins nest like parenthesised expressions, and the
        // planner walks them recursively just the same.
        DepthGuard guard(*this);
        if (isWord("SELECT")) {
            ref->kind = TableRef::Kind::Subquery;
            size_t pos = peek().pos;
            ref->subquery = parseSelect();
            ref->text = std::string(sql_.substr(pos, sourceEnd(pos) - pos));
            expectSymbol(")", SyntaxContext::From);
            ref->alias = parseTableAlias();
            return ref;
        }
        TableRefPtr inner = parseJoinedTable();
        expectSymbol(")", SyntaxContext::Join);
        return inner;
    }
    if (!isName()) fail(SyntaxContext::From, "テーブル名");
    ref->name = advance().text;
    if (isWord("IN") && peek(1).kind == TokenKind::String) {
        advance();
        ref->externalDatabase = advance().text;
    }
    ref->alias = parseTableAlias();
    return ref;
}

std::string Parser::parseTableAlias() {
    if (acceptWord("AS")) return expectName(SyntaxContext::From);
    if (isName()) return advance().text;
    return {};
}

std::vector<OrderItem> Parser::parseOrderBy() {
    expectWord("ORDER", SyntaxContext::OrderBy);
    expectWord("BY", SyntaxContext::OrderBy);
    std::vector<OrderItem> items;
    do {
        OrderItem item;
        size_t start = 0;
        item.expr = parseClauseExpr(start);
        if (acceptWord("DESC")) item.descending = true;
        else acceptWord("ASC");
        expectClauseEnd(start, {"PIVOT"});
        items.push_back(std::move(item));
    } while (acceptSymbol(","));
    return items;
}

}  // namespace jet::sql
