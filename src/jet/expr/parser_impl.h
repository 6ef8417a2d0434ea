#pragma once
// The recursive-descent parser behind parseStatement; split over parser*.cpp by statement family.
#include <initializer_list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "jet/expr/ast.h"
#include "jet/expr/sql_errors.h"
#include "jet/expr/token.h"

namespace jet::sql {

class Parser {
public:
    Parser(std::string_view sql, std::vector<Token> tokens)
        : sql_(sql), source_(std::make_shared<const std::string>(sql)), tokens_(std::move(tokens)) {}

    Statement parseWholeStatement();

private:
    // Token access.
    const Token& peek(size_t ahead = 0) const;
    const Token& advance();
    bool isWord(std::string_view word, size_t ahead = 0) const;
    bool isSymbol(std::string_view symbol, size_t ahead = 0) const;
    bool isName(size_t ahead = 0) const;
    bool acceptWord(std::string_view word);
    bool acceptSymbol(std::string_view symbol);
    void expectWord(std::string_view word, SyntaxContext context);
    void expectSymbol(std::string_view symbol, SyntaxContext context);
    std::string expectName(SyntaxContext context);
    bool atStatementEnd() const;
    [[noreturn]] void fail(SyntaxContext context, std::string_view expected);
    [[noreturn]] void failExpression(size_t exprStart, std::string_view expected);

    // Statements (parser.cpp, parser_dml.cpp, parser_ddl.cpp).
    StatementBody parseBody();
    std::vector<ParamDecl> parseParameterList(SyntaxContext context, bool closeOnParen);
    SelectPtr parseSelect(bool allowTransform = false);
    SelectStmt parseTransform();
    SelectCore parseSelectCore();
    void parseSelectItems(SelectCore& core);
    std::vector<TableRefPtr> parseFromList();
    TableRefPtr parseJoinedTable();
    TableRefPtr parseTablePrimary();
    std::string parseTableAlias();
    std::vector<OrderItem> parseOrderBy();
    void parsePivot(SelectStmt& stmt);
    void expectClauseEnd(size_t exprStart, std::initializer_list<std::string_view> followWords);
    InsertStmt parseInsert();
    UpdateStmt parseUpdate();
    DeleteStmt parseDelete();
    CreateTableStmt parseCreateTable();
    ColumnDef parseColumnDef();
    TypeSpec parseColumnType(SyntaxContext context);
    bool parseColumnConstraint(ColumnDef& column);
    ConstraintDef parseTableConstraint();
    void parseReferences(ConstraintDef& c);
    void parseCheck(ConstraintDef& c);
    std::vector<std::string> parseNameList(SyntaxContext context);
    AlterTableStmt parseAlterTable();
    AlterDatabaseStmt parseAlterDatabase();
    CreateIndexStmt parseCreateIndex(bool unique);
    DropStmt parseDrop();
    CreateViewStmt parseCreateView();
    CreateProcedureStmt parseCreateProcedure();
    ExecuteStmt parseExecute();

    // Expressions (parser_expr.cpp), from the loosest binding to the tightest.
    ExprPtr parseClauseExpr(size_t& start);
    ExprPtr parseExpr();
    ExprPtr parseImp();
    ExprPtr parseEqv();
    ExprPtr parseXor();
    ExprPtr parseOr();
    ExprPtr parseAnd();
    ExprPtr parseNot();
    ExprPtr parseComparison();
    ExprPtr parseConcat();
    ExprPtr parseAdditive();
    ExprPtr parseMod();
    ExprPtr parseIntDiv();
    ExprPtr parseMultiplicative();
    ExprPtr parseUnary();
    ExprPtr parsePower();
    ExprPtr parsePrimary();
    ExprPtr parseNameOrCall();
    ExprPtr makeExpr(ExprKind kind, size_t pos);
    ExprPtr makeBinary(BinaryOp op, ExprPtr left, ExprPtr right);
    // A chain of one associative operator; `next` parses the operand after each operator.
    template <typename Operand>
    ExprPtr parseAssociativeChain(BinaryOp op, std::string_view word, Operand next);
    ExprPtr balancedChain(BinaryOp op, const std::vector<ExprPtr>& operands, const std::vector<size_t>& ends,
                          size_t from, size_t to);
    void finish(const ExprPtr& e);
    void measure(const Expr& e);
    // Just past the last token taken, and never before `start`.
    size_t sourceEnd(size_t start) const;

    std::string_view sql_;
    std::shared_ptr<const std::string> source_;  // shared by every node's span
    std::vector<Token> tokens_;
    size_t at_ = 0;
    int positionalParams_ = 0;
    size_t exprStart_ = 0;  // start of the clause expression being parsed, for error texts
    int depth_ = 0;         // nesting of expressions, bounded so hostile text cannot exhaust the stack
    // The height of every expression built so far. Whatever walks a tree later (binder, planner,
    // evaluator) recurses once per level, so the height is bounded as the nesting is.
    std::unordered_map<const Expr*, int> heights_;

    friend class DepthGuard;
    friend class ChainDepth;
};

// Counts one level of expression nesting for as long as it lives.
class DepthGuard {
public:
    static constexpr int kMaxDepth = 200;
    static constexpr int kMaxHeight = 1000;
    explicit DepthGuard(Parser& p);
    ~DepthGuard() { --parser_.depth_; }

private:
    Parser& parser_;
};

// A left-deep chain (a + b - c ..., a JOIN b JOIN c ...) is parsed in a loop but makes a tree as
// deep as it is long; every operator taken counts as one more level while the chain is parsed.
class ChainDepth {
public:
    explicit ChainDepth(Parser& p) : parser_(p) {}
    ~ChainDepth() { parser_.depth_ -= added_; }
    void deeper();

private:
    Parser& parser_;
    int added_ = 0;
};

}  // namespace jet::sql
