// Data-changing and data-defining statements.
#include <array>
#include <cstdlib>

#include "jet/expr/parser.h"
#include "jet/expr/parser_impl.h"
#include "jet/expr/text_util.h"

namespace jet::sql {

namespace {

// The type words Jet accepts in a column definition, synonyms included.
constexpr std::array kTypeWords = {
    "TEXT", "VARCHAR", "CHAR", "CHARACTER", "NCHAR", "NVARCHAR", "STRING", "ALPHANUMERIC", "NTEXT", "MEMO",
    "LONGTEXT", "LONGCHAR", "NOTE", "BYTE", "TINYINT", "INTEGER1", "SHORT", "SMALLINT", "INTEGER2", "LONG",
    "INT", "INTEGER", "INTEGER4", "SINGLE", "REAL", "FLOAT4", "IEEESINGLE", "DOUBLE", "FLOAT", "FLOAT8",
    "IEEEDOUBLE", "NUMBER", "NUMERIC", "DECIMAL", "DEC", "CURRENCY", "MONEY", "DATETIME", "DATE", "TIME",
    "TIMESTAMP", "BIT", "YESNO", "LOGICAL", "LOGICAL1", "BOOLEAN", "COUNTER", "AUTOINCREMENT", "IDENTITY",
    "BINARY", "VARBINARY", "LONGBINARY", "OLEOBJECT", "IMAGE", "GENERAL", "GUID", "UNIQUEIDENTIFIER", "VALUE",
};

bool isTypeWord(std::string_view w) {
    for (const char* t : kTypeWords)
        if (equalsIgnoreCase(w, t)) return true;
    return false;
}

}  // namespace

TypeSpec Parser::parseColumnType(SyntaxContext context) {
    if (peek().kind != TokenKind::Word || !isTypeWord(peek().text)) fail(context, "データ型");
    TypeSpec type;
    type.name = upperAscii(advance().text);
    if (type.name == "DOUBLE") acceptWord("PRECISION");
    if ((type.name == "CHARACTER" || type.name == "CHAR") && acceptWord("VARYING")) type.name = "VARCHAR";
    if (acceptSymbol("(")) {
        do {
            bool negative = acceptSymbol("-");
            if (peek().kind != TokenKind::Number) fail(context, "数値");
            long long v = std::strtoll(advance().text.c_str(), nullptr, 10);
            type.args.push_back(negative ? -v : v);
        } while (acceptSymbol(","));
        expectSymbol(")", context);
    }
    return type;
}

std::vector<std::string> Parser::parseNameList(SyntaxContext context) {
    expectSymbol("(", context);
    std::vector<std::string> names;
    do {
        names.push_back(expectName(context));
    } while (acceptSymbol(","));
    expectSymbol(")", context);
    return names;
}

// CHECK (condition), the word CHECK already read.
void Parser::parseCheck(ConstraintDef& c) {
    c.kind = ConstraintKind::Check;
    expectSymbol("(", SyntaxContext::Constraint);
    c.check = parseExpr();
    expectSymbol(")", SyntaxContext::Constraint);
}

void Parser::parseReferences(ConstraintDef& c) {
    c.refTable = expectName(SyntaxContext::Constraint);
    if (isSymbol("(")) c.refColumns = parseNameList(SyntaxContext::Constraint);
    while (acceptWord("ON")) {
        bool update = acceptWord("UPDATE");
        if (!update) expectWord("DELETE", SyntaxContext::Constraint);
        bool cascade = false, setNull = false;
        if (acceptWord("CASCADE")) cascade = true;
        else if (acceptWord("SET")) {
            expectWord("NULL", SyntaxContext::Constraint);
            setNull = true;
        } else {
            expectWord("NO", SyntaxContext::Constraint);
            expectWord("ACTION", SyntaxContext::Constraint);
        }
        (update ? c.cascadeUpdate : c.cascadeDelete) = cascade;
        (update ? c.setNullUpdate : c.setNullDelete) = setNull;
    }
}

// One PRIMARY KEY / UNIQUE / REFERENCES / CHECK / NOT NULL after a column's type; false when
// the next words are none of these.
bool Parser::parseColumnConstraint(ColumnDef& column) {
    ConstraintDef c;
    if (acceptWord("CONSTRAINT")) c.name = expectName(SyntaxContext::Constraint);
    if (acceptWord("PRIMARY")) {
        expectWord("KEY", SyntaxContext::Constraint);
        c.kind = ConstraintKind::PrimaryKey;
    } else if (acceptWord("UNIQUE")) {
        c.kind = ConstraintKind::Unique;
    } else if (acceptWord("REFERENCES")) {
        c.kind = ConstraintKind::ForeignKey;
        parseReferences(c);
    } else if (acceptWord("FOREIGN")) {
        expectWord("KEY", SyntaxContext::Constraint);
        expectWord("REFERENCES", SyntaxContext::Constraint);
        c.kind = ConstraintKind::ForeignKey;
        parseReferences(c);
    } else if (acceptWord("CHECK")) {
        parseCheck(c);
    } else if (isWord("NOT") && isWord("NULL", 1)) {
        at_ += 2;
        if (c.name.empty()) {
            column.notNull = true;
            return true;
        }
        c.kind = ConstraintKind::NotNull;
        column.notNull = true;
    } else {
        if (!c.name.empty()) fail(SyntaxContext::Constraint, "PRIMARY KEY、UNIQUE、REFERENCES または CHECK");
        return false;
    }
    column.constraints.push_back(std::move(c));
    return true;
}

ColumnDef Parser::parseColumnDef() {
    ColumnDef column;
    column.name = expectName(SyntaxContext::FieldDefinition);
    column.type = parseColumnType(SyntaxContext::FieldDefinition);
    while (true) {
        if (acceptWord("WITH")) {
            if (!acceptWord("COMPRESSION") && !acceptWord("COMP")) fail(SyntaxContext::FieldDefinition, "COMPRESSION");
            column.withCompression = true;
        } else if (acceptWord("NULL")) {
            column.notNull = false;
        } else if (acceptWord("DEFAULT")) {
            size_t start = 0;
            column.defaultValue = parseClauseExpr(start);
        } else if (!parseColumnConstraint(column)) {
            break;
        }
    }
    return column;
}

ConstraintDef Parser::parseTableConstraint() {
    ConstraintDef c;
    if (acceptWord("CONSTRAINT")) c.name = expectName(SyntaxContext::Constraint);
    if (acceptWord("PRIMARY")) {
        expectWord("KEY", SyntaxContext::Constraint);
        c.kind = ConstraintKind::PrimaryKey;
        c.columns = parseNameList(SyntaxContext::Constraint);
    } else if (acceptWord("UNIQUE")) {
        c.kind = ConstraintKind::Unique;
        c.columns = parseNameList(SyntaxContext::Constraint);
    } else if (acceptWord("FOREIGN")) {
        expectWord("KEY", SyntaxContext::Constraint);
        c.kind = ConstraintKind::ForeignKey;
        c.columns = parseNameList(SyntaxContext::Constraint);
        expectWord("REFERENCES", SyntaxContext::Constraint);
        parseReferences(c);
    } else if (acceptWord("CHECK")) {
        parseCheck(c);
    } else {
        fail(SyntaxContext::Constraint, "PRIMARY KEY、UNIQUE、FOREIGN KEY または CHECK");
    }
    return c;
}


CreateTableStmt Parser::parseCreateTable() {
    CreateTableStmt stmt;
    stmt.name = expectName(SyntaxContext::CreateTable);
    expectSymbol("(", SyntaxContext::CreateTable);
    do {
        if (isWord("CONSTRAINT") || (isWord("PRIMARY") && isWord("KEY", 1)) || (isWord("FOREIGN") && isWord("KEY", 1)) ||
            (isWord("UNIQUE") && isSymbol("(", 1)) || (isWord("CHECK") && isSymbol("(", 1)))
            stmt.constraints.push_back(parseTableConstraint());
        else
            stmt.columns.push_back(parseColumnDef());
    } while (acceptSymbol(","));
    expectSymbol(")", SyntaxContext::CreateTable);
    return stmt;
}

AlterTableStmt Parser::parseAlterTable() {
    AlterTableStmt stmt;
    stmt.table = expectName(SyntaxContext::AlterTable);
    auto startsConstraint = [&] {
        return isWord("CONSTRAINT") || (isWord("PRIMARY") && isWord("KEY", 1)) || (isWord("FOREIGN") && isWord("KEY", 1)) ||
               (isWord("UNIQUE") && isSymbol("(", 1)) || (isWord("CHECK") && isSymbol("(", 1));
    };
    if (acceptWord("ADD")) {
        if (startsConstraint()) {
            stmt.action = AlterAction::AddConstraint;
            stmt.constraint = parseTableConstraint();
        } else {
            acceptWord("COLUMN");
            stmt.action = AlterAction::AddColumn;
            stmt.column = parseColumnDef();
        }
    } else if (acceptWord("DROP")) {
        if (acceptWord("CONSTRAINT")) {
            stmt.action = AlterAction::DropConstraint;
        } else {
            acceptWord("COLUMN");
            stmt.action = AlterAction::DropColumn;
        }
        stmt.name = expectName(SyntaxContext::AlterTable);
        stmt.cascade = acceptWord("CASCADE");
    } else if (acceptWord("ALTER")) {
        acceptWord("COLUMN");
        stmt.action = AlterAction::AlterColumn;
        stmt.column = parseColumnDef();
    } else {
        fail(SyntaxContext::AlterTable, "ADD、DROP または ALTER");
    }
    return stmt;
}

CreateIndexStmt Parser::parseCreateIndex(bool unique) {
    CreateIndexStmt stmt;
    stmt.unique = unique;
    stmt.name = expectName(SyntaxContext::CreateIndex);
    expectWord("ON", SyntaxContext::CreateIndex);
    stmt.table = expectName(SyntaxContext::CreateIndex);
    expectSymbol("(", SyntaxContext::CreateIndex);
    do {
        IndexColumn c;
        c.name = expectName(SyntaxContext::CreateIndex);
        if (acceptWord("DESC")) c.descending = true;
        else acceptWord("ASC");
        stmt.columns.push_back(std::move(c));
    } while (acceptSymbol(","));
    expectSymbol(")", SyntaxContext::CreateIndex);
    if (acceptWord("WITH")) {
        do {
            if (acceptWord("PRIMARY")) stmt.primary = true;
            else if (acceptWord("DISALLOW")) {
                expectWord("NULL", SyntaxContext::CreateIndex);
                stmt.disallowNull = true;
            } else if (acceptWord("IGNORE")) {
                expectWord("NULL", SyntaxContext::CreateIndex);
                stmt.ignoreNull = true;
            } else {
                fail(SyntaxContext::CreateIndex, "PRIMARY、DISALLOW NULL または IGNORE NULL");
            }
        } while (!atStatementEnd());
    }
    return stmt;
}

DropStmt Parser::parseDrop() {
    DropStmt stmt;
    if (acceptWord("TABLE")) stmt.kind = DropKind::Table;
    else if (acceptWord("INDEX")) stmt.kind = DropKind::Index;
    else if (acceptWord("VIEW")) stmt.kind = DropKind::View;
    else if (acceptWord("PROCEDURE") || acceptWord("PROC")) stmt.kind = DropKind::Procedure;
    else fail(SyntaxContext::DropStatement, "TABLE、INDEX、VIEW または PROCEDURE");
    stmt.name = expectName(SyntaxContext::DropStatement);
    if (stmt.kind == DropKind::Index) {
        expectWord("ON", SyntaxContext::DropStatement);
        stmt.table = expectName(SyntaxContext::DropStatement);
    }
    return stmt;
}

CreateViewStmt Parser::parseCreateView() {
    CreateViewStmt stmt;
    stmt.name = expectName(SyntaxContext::Statement);
    if (isSymbol("(")) stmt.columns = parseNameList(SyntaxContext::Statement);
    expectWord("AS", SyntaxContext::Statement);
    size_t start = peek().pos;
    if (!isWord("SELECT")) fail(SyntaxContext::Statement, "SELECT");
    stmt.select = parseSelect();
    stmt.selectText = trimStatementText(sql_.substr(start));
    return stmt;
}

CreateProcedureStmt Parser::parseCreateProcedure() {
    CreateProcedureStmt stmt;
    stmt.name = expectName(SyntaxContext::Statement);
    if (acceptSymbol("(")) {
        stmt.parameters = parseParameterList(SyntaxContext::Parameters, true);
        expectSymbol(")", SyntaxContext::Parameters);
    }
    expectWord("AS", SyntaxContext::Statement);
    size_t start = peek().pos;
    auto body = std::make_shared<Statement>();
    if (isWord("PARAMETERS")) {
        advance();
        body->parameters = parseParameterList(SyntaxContext::Parameters, false);
        expectSymbol(";", SyntaxContext::Parameters);
    }
    body->body = parseBody();
    stmt.bodyText = trimStatementText(sql_.substr(start));
    body->text = stmt.bodyText;
    stmt.body = std::move(body);
    return stmt;
}

ExecuteStmt Parser::parseExecute() {
    ExecuteStmt stmt;
    stmt.name = expectName(SyntaxContext::Statement);
    if (!atStatementEnd()) {
        do {
            stmt.args.push_back(parseExpr());
        } while (acceptSymbol(","));
    }
    return stmt;
}

InsertStmt Parser::parseInsert() {
    InsertStmt stmt;
    expectWord("INTO", SyntaxContext::Insert);
    stmt.table = expectName(SyntaxContext::Insert);
    if (isSymbol("(") && !isWord("SELECT", 1)) stmt.columns = parseNameList(SyntaxContext::Insert);
    if (acceptWord("VALUES")) {
        expectSymbol("(", SyntaxContext::Insert);
        std::vector<ExprPtr> row;
        do {
            size_t start = 0;
            row.push_back(parseClauseExpr(start));
        } while (acceptSymbol(","));
        expectSymbol(")", SyntaxContext::Insert);
        stmt.rows.push_back(std::move(row));
    } else if (isWord("SELECT") || (isSymbol("(") && isWord("SELECT", 1))) {
        stmt.select = parseSelect();
    } else {
        fail(SyntaxContext::Insert, "VALUES または SELECT");
    }
    return stmt;
}

// Access writes UPDATE DISTINCTROW and DELETE DISTINCTROW; both statements change each record once
// anyway, so the word is taken and adds nothing.
UpdateStmt Parser::parseUpdate() {
    UpdateStmt stmt;
    acceptWord("DISTINCTROW");
    do {
        stmt.targets.push_back(parseJoinedTable());
    } while (acceptSymbol(","));
    expectWord("SET", SyntaxContext::Update);
    do {
        Assignment a;
        size_t start = 0;
        a.column = parseClauseExpr(start);
        // "SET a = b" parses as one comparison; split it back into target and value.
        if (a.column->kind != ExprKind::Binary || a.column->binaryOp != BinaryOp::Eq ||
            a.column->args[0]->kind != ExprKind::Column)
            fail(SyntaxContext::Update, "列名 = 値");
        a.value = a.column->args[1];
        a.column = a.column->args[0];
        stmt.assignments.push_back(std::move(a));
    } while (acceptSymbol(","));
    if (acceptWord("WHERE")) {
        size_t start = 0;
        stmt.where = parseClauseExpr(start);
        expectClauseEnd(start, {});
    }
    return stmt;
}

DeleteStmt Parser::parseDelete() {
    DeleteStmt stmt;
    acceptWord("DISTINCTROW");
    if (!isWord("FROM")) {
        do {
            if (isSymbol("*")) {
                auto star = makeExpr(ExprKind::Star, advance().pos);
                finish(star);
                stmt.targets.push_back(star);
            } else {
                stmt.targets.push_back(parseNameOrCall());
            }
        } while (acceptSymbol(","));
    }
    expectWord("FROM", SyntaxContext::Delete);
    stmt.from = parseFromList();
    if (acceptWord("WHERE")) {
        size_t start = 0;
        stmt.where = parseClauseExpr(start);
        expectClauseEnd(start, {});
    }
    return stmt;
}

// ALTER DATABASE PASSWORD new old: each password is a bracketed name or one word (a number
// too); the word NULL stands for no password. The old one may be left out when there is none.
AlterDatabaseStmt Parser::parseAlterDatabase() {
    expectWord("PASSWORD", SyntaxContext::Statement);
    auto password = [&]() -> std::optional<std::string> {
        const Token& t = peek();
        if (t.kind == TokenKind::Word && isWord("NULL")) {
            advance();
            return std::nullopt;
        }
        if (t.kind == TokenKind::QuotedName || t.kind == TokenKind::Word || t.kind == TokenKind::Number)
            return advance().text;
        fail(SyntaxContext::Statement, "パスワード");
    };
    AlterDatabaseStmt stmt;
    stmt.newPassword = password();
    if (!atStatementEnd()) stmt.oldPassword = password();
    return stmt;
}

}  // namespace jet::sql
