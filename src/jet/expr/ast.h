#pragma once
// The syntax tree of one Jet SQL statement, as the parser builds it. Every node keeps the source
// span it came from: Jet names unnamed result columns and reports errors with the source text.
// A span is two offsets into the one copy of the statement that all nodes share, so a long
// statement costs memory in proportion to its length, not to the square of it.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "jet/common/value.h"

namespace jet::sql {

struct SelectStmt;
struct Statement;

inline std::string spanText(const std::shared_ptr<const std::string>& source, size_t pos, size_t end) {
    if (!source || pos >= source->size() || end <= pos) return {};
    return source->substr(pos, end - pos);
}
struct Expr;
using ExprPtr = std::shared_ptr<Expr>;
using SelectPtr = std::shared_ptr<SelectStmt>;

enum class ExprKind {
    Literal, Column, Param, Unary, Binary, Function, Between, InList, InSelect, Exists, Subquery,
    IsNull, Like, Star, Quantified,
};

enum class BinaryOp { Add, Sub, Mul, Div, IntDiv, Mod, Pow, Concat, Eq, Ne, Lt, Le, Gt, Ge, And, Or, Xor, Eqv, Imp };
enum class UnaryOp { Neg, Plus, Not };

struct Expr {
    ExprKind kind = ExprKind::Literal;
    Value literal;               // Literal
    std::string qualifier;       // Column, Star: the table or alias in front of the name
    std::string name;            // Column, Param (empty for '?'), Function
    int paramOrdinal = -1;       // '?' parameters, counted from 0 in order of appearance
    BinaryOp binaryOp = BinaryOp::Add;  // Binary; Quantified: the comparison
    UnaryOp unaryOp = UnaryOp::Neg;
    bool negated = false;        // NOT BETWEEN / NOT IN / NOT LIKE / IS NOT NULL
    bool starArgument = false;   // Count(*)
    bool quantifierAll = false;  // Quantified: ALL (else ANY/SOME)
    std::vector<ExprPtr> args;   // operands, function arguments, IN list
    SelectPtr subquery;          // InSelect, Exists, Subquery, Quantified
    size_t pos = 0, end = 0;     // byte span in the statement text
    std::shared_ptr<const std::string> source;  // the statement text the span lies in

    std::string text() const { return spanText(source, pos, end); }
};

enum class JoinKind { Inner, Left, Right, Cross };

struct TableRef {
    enum class Kind { Named, Subquery, Join } kind = Kind::Named;
    std::string name;            // Named
    std::string alias;           // Named, Subquery
    std::string externalDatabase;  // Named ... IN 'file' (kept so the executor can refuse it)
    SelectPtr subquery;          // Subquery
    std::string text;            // Subquery: its source text, without the parentheses
    JoinKind join = JoinKind::Inner;
    std::shared_ptr<TableRef> left, right;
    ExprPtr on;
    size_t pos = 0;
};
using TableRefPtr = std::shared_ptr<TableRef>;

enum class Quantifier { All, Distinct, DistinctRow };

struct TopClause {
    double count = 0;
    bool percent = false;
};

struct SelectItem {
    ExprPtr expr;  // Star for * or t.*
    std::string alias;
};

struct OrderItem {
    ExprPtr expr;
    bool descending = false;
};

struct SelectCore {
    Quantifier quantifier = Quantifier::All;
    std::optional<TopClause> top;
    std::vector<SelectItem> items;
    std::string intoTable;
    std::vector<TableRefPtr> from;  // comma-separated entries
    ExprPtr where;
    std::vector<ExprPtr> groupBy;
    ExprPtr having;
    size_t pos = 0, end = 0;        // source span, parentheses around the core included
    std::string text;               // the source text of the span
};

struct TransformClause {
    ExprPtr value;                // the aggregate shown in the pivot cells
    std::string valueAlias;       // the caption Access saves with it (TRANSFORM x AS caption)
    ExprPtr pivot;                // its values become the column headings
    std::vector<ExprPtr> pivotIn; // fixed headings, in this order
    std::string pivotText;        // the source of the PIVOT clause after the word, IN list included
};

struct SelectStmt {
    std::vector<SelectCore> cores;  // more than one for UNION
    std::vector<bool> unionAll;     // cores.size() - 1 flags
    std::vector<OrderItem> orderBy;
    std::optional<TransformClause> transform;
    size_t pos = 0;                 // where the statement's first core starts in the source
    std::string text;               // the source text from there to the statement's end
};

struct ParamDecl {
    std::string name;
    std::string nameText;  // a name of several parts (a form reference) as written, brackets kept
    std::string typeName;
    std::vector<int> typeArgs;
};

struct TypeSpec {  // a column type as written in DDL
    std::string name;         // as written: TEXT, VARCHAR, LONG, COUNTER, ...
    std::vector<int64_t> args;  // size, precision/scale or seed/increment
};

enum class ConstraintKind { PrimaryKey, Unique, ForeignKey, Check, NotNull };

struct ConstraintDef {
    ConstraintKind kind = ConstraintKind::PrimaryKey;
    std::string name;
    std::vector<std::string> columns;   // empty inside a column definition
    std::string refTable;
    std::vector<std::string> refColumns;
    bool cascadeUpdate = false, cascadeDelete = false;
    bool setNullUpdate = false, setNullDelete = false;
    ExprPtr check;
};

struct ColumnDef {
    std::string name;
    TypeSpec type;
    bool notNull = false;
    bool withCompression = false;
    ExprPtr defaultValue;
    std::vector<ConstraintDef> constraints;
};

struct InsertStmt {
    std::string table;
    std::vector<std::string> columns;
    std::vector<std::vector<ExprPtr>> rows;
    SelectPtr select;
};

struct Assignment {
    ExprPtr column;
    ExprPtr value;
};

struct UpdateStmt {
    std::vector<TableRefPtr> targets;
    std::vector<Assignment> assignments;
    ExprPtr where;
};

struct DeleteStmt {
    std::vector<ExprPtr> targets;  // DELETE t.* FROM ...
    std::vector<TableRefPtr> from;
    ExprPtr where;
};

struct TruncateStmt {
    std::string table;
};

struct CreateTableStmt {
    std::string name;
    std::vector<ColumnDef> columns;
    std::vector<ConstraintDef> constraints;
};

enum class AlterAction { AddColumn, DropColumn, AlterColumn, AddConstraint, DropConstraint };

struct AlterTableStmt {
    std::string table;
    AlterAction action = AlterAction::AddColumn;
    ColumnDef column;            // AddColumn, AlterColumn
    std::string name;            // DropColumn, DropConstraint
    bool cascade = false;        // DROP … CASCADE: relationships that need it go too
    ConstraintDef constraint;    // AddConstraint
};

struct IndexColumn {
    std::string name;
    bool descending = false;
};

struct CreateIndexStmt {
    bool unique = false;
    std::string name, table;
    std::vector<IndexColumn> columns;
    bool primary = false, disallowNull = false, ignoreNull = false;
};

enum class DropKind { Table, Index, View, Procedure };

struct DropStmt {
    DropKind kind = DropKind::Table;
    std::string name;
    std::string table;  // DROP INDEX name ON table
};

struct CreateViewStmt {
    std::string name;
    std::vector<std::string> columns;
    SelectPtr select;
    std::string selectText;
};

struct CreateProcedureStmt {
    std::string name;
    std::vector<ParamDecl> parameters;
    std::shared_ptr<Statement> body;
    std::string bodyText;
};

struct ExecuteStmt {
    std::string name;
    std::vector<ExprPtr> args;
};

// ALTER DATABASE PASSWORD new old; NULL (no password) is kept as nothing.
struct AlterDatabaseStmt {
    std::optional<std::string> newPassword, oldPassword;
};

using StatementBody = std::variant<SelectStmt, InsertStmt, UpdateStmt, DeleteStmt, TruncateStmt, CreateTableStmt,
                                   AlterTableStmt, DropStmt, CreateIndexStmt, CreateViewStmt, CreateProcedureStmt,
                                   ExecuteStmt, AlterDatabaseStmt>;

enum class StatementKind {
    Select, Insert, Update, Delete, Truncate, CreateTable, AlterTable, Drop, CreateIndex, CreateView,
    CreateProcedure, Execute, AlterDatabase,
};

struct Statement {
    std::vector<ParamDecl> parameters;  // PARAMETERS a Long, b Text;
    StatementBody body;
    int positionalParams = 0;           // number of '?' markers
    std::string text;                   // the statement as given

    StatementKind kind() const { return static_cast<StatementKind>(body.index()); }
};

}  // namespace jet::sql
