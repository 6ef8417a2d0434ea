/*
 * Feeds SQL text to parseStatement and checks the result. Table-driven tests pair each statement
 * with the kind it must parse to, or with the message its error description must start with. Each
 * loop streams the SQL into the failure output, so a failing case names itself. Other tests look
 * into the parse tree: column definitions, literals and names, operator precedence and nested
 * joins. Deeply nested input and error positions get tests of their own.
 */
#include <gtest/gtest.h>

#include "jet/expr/parser.h"

namespace {

using jet::sql::parseStatement;
using jet::sql::StatementKind;

// One row of the kind table: the statement text and the StatementKind that parseStatement must
// report for it.
struct KindCase {
    const char* sql;
    StatementKind kind;
};

// Crosstabs (TRANSFORM ... PIVOT), unions, SELECT ... INTO and a PARAMETERS prefix all count as
// Select, and every DROP form here maps to the single Drop kind.
TEST(SqlParse, EveryStatementKindParses) {
    const KindCase cases[] = {
        {"SELECT * FROM t", StatementKind::Select},
        {"select distinctrow top 5 percent a.* from [My Table] as a order by 1 desc;", StatementKind::Select},
        {"SELECT a INTO b FROM c", StatementKind::Select},
        {"SELECT x FROM a UNION ALL SELECT y FROM b UNION SELECT z FROM c ORDER BY 1", StatementKind::Select},
        {"TRANSFORM Sum(q) SELECT p FROM t GROUP BY p PIVOT Format(d,'yyyy') IN ('1996','1997')", StatementKind::Select},
        {"TRANSFORM Count(*) SELECT p FROM t GROUP BY p ORDER BY p PIVOT c", StatementKind::Select},
        {"PARAMETERS [Start Date] DateTime, n Long; SELECT * FROM t WHERE d >= [Start Date]", StatementKind::Select},
        {"INSERT INTO t (a, b) VALUES (1, 'x')", StatementKind::Insert},
        {"INSERT INTO t SELECT * FROM u", StatementKind::Insert},
        {"UPDATE t INNER JOIN u ON t.id = u.id SET t.a = u.a, b = 2 WHERE u.c Is Not Null", StatementKind::Update},
        {"DELETE FROM t WHERE a = 1", StatementKind::Delete},
        {"DELETE t.* FROM t", StatementKind::Delete},
        {"TRUNCATE TABLE t", StatementKind::Truncate},
        {"CREATE TABLE t (id COUNTER(1,1) CONSTRAINT pk PRIMARY KEY, n TEXT(50) WITH COMPRESSION NOT NULL DEFAULT 'x', "
         "p CURRENCY, r LONG REFERENCES u (id) ON UPDATE CASCADE ON DELETE SET NULL, CHECK (p > 0), "
         "CONSTRAINT uq UNIQUE (n, p))",
         StatementKind::CreateTable},
        {"ALTER TABLE t ADD COLUMN c DECIMAL(10,2)", StatementKind::AlterTable},
        {"ALTER TABLE t ADD CONSTRAINT fk FOREIGN KEY (a) REFERENCES u (b) ON DELETE CASCADE", StatementKind::AlterTable},
        {"ALTER TABLE t DROP COLUMN c", StatementKind::AlterTable},
        {"ALTER TABLE t ALTER COLUMN c TEXT(100)", StatementKind::AlterTable},
        {"ALTER TABLE t DROP CONSTRAINT fk", StatementKind::AlterTable},
        {"CREATE UNIQUE INDEX ix ON t (a ASC, b DESC) WITH DISALLOW NULL IGNORE NULL", StatementKind::CreateIndex},
        {"CREATE INDEX pk ON t (a) WITH PRIMARY", StatementKind::CreateIndex},
        {"DROP INDEX ix ON t", StatementKind::Drop},
        {"DROP TABLE [名簿]", StatementKind::Drop},
        {"CREATE VIEW v (a, b) AS SELECT x, y FROM t", StatementKind::CreateView},
        {"DROP VIEW v", StatementKind::Drop},
        {"CREATE PROCEDURE p (n Long, s Text(10)) AS DELETE FROM t WHERE a = n", StatementKind::CreateProcedure},
        {"DROP PROCEDURE p", StatementKind::Drop},
        {"EXECUTE p 1, 'a'", StatementKind::Execute},
    };
    for (const auto& c : cases) {
        auto r = parseStatement(c.sql);
        // ASSERT rather than EXPECT, because the next line dereferences r for kind(); the failing
        // SQL and the error's description are printed together.
        ASSERT_TRUE(r.isOk()) << c.sql << "\n" << r.error().description;
        EXPECT_EQ(r->kind(), c.kind) << c.sql;
    }
}

TEST(SqlParse, ColumnDefinitionsKeepTheirDetails) {
    auto r = parseStatement(
        "CREATE TABLE t (id AUTOINCREMENT(100, 5) PRIMARY KEY, n VARCHAR(20) NOT NULL DEFAULT 'a''b', "
        "r LONG CONSTRAINT fk REFERENCES u (id) ON UPDATE CASCADE ON DELETE CASCADE)");
    ASSERT_TRUE(r.isOk()) << r.error().description;
    // std::get throws if the body holds another statement type, which fails the test instead of
    // reading the wrong alternative.
    const auto& t = std::get<jet::sql::CreateTableStmt>(r->body);
    ASSERT_EQ(t.columns.size(), 3u);
    EXPECT_EQ(t.columns[0].type.name, "AUTOINCREMENT");
    // AUTOINCREMENT(100, 5) keeps both numbers, in order, as int64 arguments of the type.
    EXPECT_EQ(t.columns[0].type.args, (std::vector<int64_t>{100, 5}));
    EXPECT_EQ(t.columns[0].constraints.at(0).kind, jet::sql::ConstraintKind::PrimaryKey);
    EXPECT_TRUE(t.columns[1].notNull);
    // The doubled quote in 'a''b' is unescaped, so the stored default is the three characters a'b.
    EXPECT_EQ(t.columns[1].defaultValue->literal.asText(), "a'b");
    const auto& fk = t.columns[2].constraints.at(0);
    EXPECT_EQ(fk.name, "fk");
    EXPECT_EQ(fk.refTable, "u");
    // Both ON UPDATE CASCADE and ON DELETE CASCADE are recorded on the one named constraint, along
    // with its name and referenced table.
    EXPECT_TRUE(fk.cascadeUpdate && fk.cascadeDelete);
}

TEST(SqlParse, LiteralsAndNames) {
    auto r = parseStatement(
        "SELECT [a b].[c], `d`, \"x\"\"y\", 'it''s', #1/2/2003 1:05:00 PM#, #2003-01-02#, &HFF, &H10000, 1.5E2, "
        "?, Forms!f!c FROM [a b]");
    ASSERT_TRUE(r.isOk()) << r.error().description;
    const auto& items = std::get<jet::sql::SelectStmt>(r->body).cores[0].items;
    // Brackets allow a space in a name; the qualifier keeps the space and loses the brackets.
    EXPECT_EQ(items[0].expr->qualifier, "a b");
    EXPECT_EQ(items[0].expr->name, "c");
    EXPECT_EQ(items[1].expr->name, "d");
    // A double-quoted token is a text literal here, and its doubled double quote becomes one.
    EXPECT_EQ(items[2].expr->literal.asText(), "x\"y");
    EXPECT_EQ(items[3].expr->literal.asText(), "it's");
    // Worked value: #1/2/2003# is read month first, so it is January 2, the same day 37623 as
    // #2003-01-02# below. 1:05:00 PM adds 13 hours and 5 minutes, which is 13/24 + 5/1440 of a
    // day.
    EXPECT_DOUBLE_EQ(items[4].expr->literal.asDateTime().days, 37623 + 13 / 24.0 + 5 / 1440.0);
    EXPECT_DOUBLE_EQ(items[5].expr->literal.asDateTime().days, 37623);
    // &HFF is 255 and fits an Integer. &H10000 is 65536, past the 16-bit range, so it comes back
    // as a Long.
    EXPECT_EQ(items[6].expr->literal.asInteger(), 255);
    EXPECT_EQ(items[7].expr->literal.asLong(), 65536);
    // 1.5E2 is 1.5 times 100, a Double of 150.
    EXPECT_DOUBLE_EQ(items[8].expr->literal.asDouble(), 150);
    // The single ? gets ordinal 0 and is the one counted in positionalParams below.
    EXPECT_EQ(items[9].expr->paramOrdinal, 0);
    // The ! separators of Forms!f!c are joined with dots in the qualifier.
    EXPECT_EQ(items[10].expr->qualifier, "Forms.f");
    EXPECT_EQ(r->positionalParams, 1);
}

TEST(SqlParse, PrecedenceFollowsVba) {
    // Each select item isolates one precedence rule: unary minus against ^, & against +, and NOT
    // against a comparison, AND and OR.
    auto r = parseStatement("SELECT -2 ^ 2, a & b + c, NOT a = b AND c OR d FROM t");
    ASSERT_TRUE(r.isOk());
    const auto& items = std::get<jet::sql::SelectStmt>(r->body).cores[0].items;
    EXPECT_EQ(items[0].expr->kind, jet::sql::ExprKind::Unary);  // -(2^2)
    EXPECT_EQ(items[1].expr->binaryOp, jet::sql::BinaryOp::Concat);  // a & (b + c)
    EXPECT_EQ(items[2].expr->binaryOp, jet::sql::BinaryOp::Or);      // ((NOT (a = b)) AND c) OR d
    // args[0] of the Or is the AND, and args[0] of that is the NOT, so NOT wraps a = b alone.
    EXPECT_EQ(items[2].expr->args[0]->args[0]->unaryOp, jet::sql::UnaryOp::Not);
}

TEST(SqlParse, NestedJoinsKeepTheirShape) {
    auto r = parseStatement(
        "SELECT * FROM (a INNER JOIN b ON a.id = b.id) LEFT JOIN (c RIGHT OUTER JOIN d ON c.x = d.x) ON b.k = c.k, e");
    ASSERT_TRUE(r.isOk()) << r.error().description;
    const auto& from = std::get<jet::sql::SelectStmt>(r->body).cores[0].from;
    // The comma makes two top-level sources: the LEFT JOIN of the two parenthesised joins, and e
    // alone.
    ASSERT_EQ(from.size(), 2u);
    EXPECT_EQ(from[0]->join, jet::sql::JoinKind::Left);
    // The parentheses keep each inner join as its own subtree on the left and right of the outer
    // LEFT JOIN.
    EXPECT_EQ(from[0]->left->join, jet::sql::JoinKind::Inner);
    EXPECT_EQ(from[0]->right->join, jet::sql::JoinKind::Right);
    EXPECT_EQ(from[1]->name, "e");
}

struct ErrorCase {
    const char* sql;
    const char* message;  // the provider's wording the description starts with
};

TEST(SqlParse, SyntaxErrorsUseTheProvidersWording) {
    // Besides mistyped statements, the table covers an empty string, an unclosed string, an
    // impossible date, a join without ON, a JOIN with no join type, the type BLOB, text after the
    // semicolon, a missing PARAMETERS semicolon and an unclosed bracket.
    const ErrorCase cases[] = {
        {"SELEC * FROM t", "SQL ステートメントが正しくありません。'DELETE'、'INSERT'、'PROCEDURE'、'SELECT'、または 'UPDATE' を使用してください。"},
        {"", "SQL ステートメントが正しくありません。"},
        {"SELECT * FROM", "FROM 句の構文エラーです。"},
        {"SELECT * FROM t WHERE a b", "クエリ式 'a b' の 構文エラー: 演算子がありません。"},
        {"SELECT a b FROM t", "クエリ式 'a b FROM t' の 構文エラー: 演算子がありません。"},
        {"SELECT * FROM t WHERE a = 'abc", "クエリ式 ''abc' の文字列の構文エラーです。"},
        {"SELECT * FROM t WHERE d = #13/45/2003#", "クエリ式 'd = #13/45/2003#' の日付の構文エラーです。"},
        {"SELECT * FROM a INNER JOIN b", "JOIN 操作の構文エラーです。"},
        {"SELECT * FROM a JOIN b ON a.x = b.x", "JOIN 操作の構文エラーです。"},
        {"SELECT * FROM t ORDER a", "ORDER BY 句の構文エラーです。"},
        {"CREATE TABLE t (a BLOB)", "フィールド定義の構文エラーです。"},
        {"CREATE TABLE t a LONG", "CREATE TABLE ステートメントの構文エラーです。"},
        {"ALTER TABLE t MODIFY a LONG", "ALTER TABLE ステートメントの構文エラーです。"},
        {"CREATE INDEX ix ON t a", "CREATE INDEX ステートメントの構文エラーです。"},
        {"DROP INDEX ix", "DROP TABLE または DROP INDEX の構文エラーです。"},
        {"INSERT INTO t (a) (1)", "INSERT INTO ステートメントの構文エラーです。"},
        {"UPDATE t a = 1", "UPDATE ステートメントの構文エラーです。"},
        {"SELECT * FROM t; SELECT 1", "SQL ステートメントの後に文字が見つかりました。"},
        {"PARAMETERS a Long SELECT 1", "PARAMETERS 句の構文エラーです。"},
        {"SELECT (a FROM t", "クエリ式 '(a FROM t' の 構文エラー: 演算子がありません。"},
        {"SELECT * FROM [t", "名前の構文エラーです。"},
    };
    for (const auto& c : cases) {
        auto r = parseStatement(c.sql);
        ASSERT_FALSE(r.isOk()) << c.sql;
        EXPECT_EQ(r.error().number, jet::err::SyntaxError) << c.sql;
        // rfind(message, 0) can only match at position 0, so the result is 0 exactly when the
        // description starts with the message. Text after the message, such as a position, is
        // allowed.
        EXPECT_EQ(r.error().description.rfind(c.message, 0), 0u) << c.sql << "\n" << r.error().description;
    }
}

TEST(SqlParse, DeepNestingIsAnErrorNotACrash) {
    // Each unit adds one level of nesting: a parenthesis, a unary minus, a NOT or a subquery.
    // 100000 levels before the final 1 must give a SyntaxError result.
    for (const std::string unit : {"(", "-", "NOT ", "(SELECT "}) {
        std::string sql = "SELECT ";
        for (int i = 0; i < 100000; ++i) sql += unit;
        sql += "1";
        auto r = parseStatement(sql);
        ASSERT_FALSE(r.isOk()) << unit;
        EXPECT_EQ(r.error().number, jet::err::SyntaxError);
    }
}

TEST(SqlParse, ErrorsSayWhereAndWhatWasExpected) {
    auto r = parseStatement("SELECT * FROM a INNER JOIN b");
    ASSERT_FALSE(r.isOk());
    // The description must give both what was found, the end of the statement, and the ON that was
    // expected.
    EXPECT_NE(r.error().description.find("文の終わり"), std::string::npos) << r.error().description;
    EXPECT_NE(r.error().description.find("ON"), std::string::npos);
    // Worked position: in SELECT * FROM 名簿 ORDER 氏名 the name 氏名 starts at character 24, with each
    // Japanese character counted once. Counted in UTF-8 bytes, where 名 and 簿 take three each, it
    // would be 28.
    auto r2 = parseStatement("SELECT * FROM 名簿 ORDER 氏名");
    ASSERT_FALSE(r2.isOk());
    // Positions count characters, not UTF-8 bytes.
    EXPECT_NE(r2.error().description.find("（24 文字目"), std::string::npos) << r2.error().description;
}

}  // namespace
