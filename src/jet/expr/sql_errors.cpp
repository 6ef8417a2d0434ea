#include "jet/expr/sql_errors.h"

#include <algorithm>

namespace jet::sql {

namespace {

std::string contextMessage(SyntaxContext context, std::string_view expressionText) {
    switch (context) {
    case SyntaxContext::Statement:
        return "SQL ステートメントが正しくありません。'DELETE'、'INSERT'、'PROCEDURE'、'SELECT'、または 'UPDATE' を使用してください。";
    case SyntaxContext::Expression:
        return "クエリ式 '" + std::string(expressionText) + "' の 構文エラー: 演算子がありません。";
    case SyntaxContext::From: return "FROM 句の構文エラーです。";
    case SyntaxContext::Join: return "JOIN 操作の構文エラーです。";
    case SyntaxContext::OrderBy: return "ORDER BY 句の構文エラーです。";
    case SyntaxContext::GroupBy: return "GROUP BY 句の構文エラーです。";
    case SyntaxContext::CreateTable: return "CREATE TABLE ステートメントの構文エラーです。";
    case SyntaxContext::AlterTable: return "ALTER TABLE ステートメントの構文エラーです。";
    case SyntaxContext::FieldDefinition: return "フィールド定義の構文エラーです。";
    case SyntaxContext::Constraint: return "CONSTRAINT 句の構文エラーです。";
    case SyntaxContext::CreateIndex: return "CREATE INDEX ステートメントの構文エラーです。";
    case SyntaxContext::DropStatement: return "DROP TABLE または DROP INDEX の構文エラーです。";
    case SyntaxContext::Insert: return "INSERT INTO ステートメントの構文エラーです。";
    case SyntaxContext::Update: return "UPDATE ステートメントの構文エラーです。";
    case SyntaxContext::Delete: return "DELETE ステートメントの構文エラーです。";
    case SyntaxContext::Parameters: return "PARAMETERS 句の構文エラーです。";
    case SyntaxContext::Transform: return "TRANSFORM ステートメントの構文エラーです。";
    case SyntaxContext::TrailingText: return "SQL ステートメントの後に文字が見つかりました。";
    case SyntaxContext::Select: return "SELECT ステートメントには、予約語、引数名の誤り、または句読点の誤りが含まれています。";
    }
    return "構文エラーです。";
}

// Our own hint: the character position (1-based, counted in characters, not bytes) and what the
// parser wanted there.
std::string positionHint(std::string_view sql, size_t pos, std::string_view expected) {
    size_t chars = 1;
    for (size_t i = 0; i < std::min(pos, sql.size()); ++i)
        if ((static_cast<unsigned char>(sql[i]) & 0xC0) != 0x80) ++chars;
    std::string hint = "（" + std::to_string(chars) + " 文字目";
    if (pos >= sql.size()) hint = "（文の終わり";
    if (!expected.empty()) hint += "：" + std::string(expected) + " が必要です";
    return hint + "）";
}

}  // namespace

Error syntaxError(SyntaxContext context, std::string_view sql, size_t pos, std::string_view expected,
                  std::string_view expressionText) {
    return Error(err::SyntaxError, contextMessage(context, expressionText) + positionHint(sql, pos, expected));
}

Error unterminatedError(std::string_view sql, size_t pos, std::string_view closing) {
    std::string opening(1, sql[pos]);
    if (opening == "#") return badDateError(sql.substr(pos));
    if (opening == "'" || opening == "\"")
        return Error(err::SyntaxError, "クエリ式 '" + std::string(sql.substr(pos)) + "' の文字列の構文エラーです。" +
                                           positionHint(sql, pos, "閉じる " + std::string(closing)));
    return Error(err::SyntaxError, "名前の構文エラーです。" + positionHint(sql, pos, "閉じる " + std::string(closing)));
}

Error invalidCharacterError(std::string_view sql, size_t pos) {
    return Error(err::SyntaxError, "クエリ式 '" + std::string(sql.substr(pos)) + "' の 構文エラー: 演算子がありません。" +
                                       positionHint(sql, pos, "正しい文字"));
}

Error badDateError(std::string_view expressionText) {
    return Error(err::SyntaxError, "クエリ式 '" + std::string(expressionText) + "' の日付の構文エラーです。");
}

Error noSuchTableError(std::string_view name) {
    return Error(err::NoSuchTable, "Microsoft Jet データベース エンジンは、入力テーブルまたはクエリ '" + std::string(name) +
                                       "' を見つけられませんでした。 名前が存在すること、および名前が正しく入力されていることを確認してください。");
}

Error ambiguousColumnError(std::string_view name) {
    return Error(err::SyntaxError, "指定したフィールド '" + std::string(name) +
                                       "' は、SQL ステートメントの FROM 句にある複数のテーブルを参照しています。");
}

Error missingParameterError(size_t count) {
    (void)count;
    return Error(err::ParamMissing, "1 個以上の必要なパラメータに値が設定されていません。");
}

Error notInAggregateError(std::string_view expressionText) {
    return Error(err::SyntaxError, "指定された式 '" + std::string(expressionText) +
                                       "' を集計関数の一部として含まないクエリを実行しようとしました。");
}

Error aggregateInWhereError(std::string_view expressionText) {
    return Error(err::SyntaxError, "WHERE 句に集計関数 (" + std::string(expressionText) + ") を含めることはできません。");
}

Error subqueryManyRowsError() {
    return Error(err::Generic, "このサブクエリで返されるレコードは 1 つまでです。");
}

Error unionColumnCountError() {
    return Error(err::SyntaxError,
                 "ユニオン クエリの 2 つの選択したテーブルまたはクエリの列数が一致しません。");
}

Error notSupportedError(std::string_view what) {
    return Error(err::NotSupported, std::string(what) + " はまだ実行できません。");
}

Error unknownFunctionError(std::string_view name, std::string_view expressionText) {
    return Error(err::SyntaxError, "式 '" + std::string(expressionText) + "' の関数 '" + std::string(name) +
                                       "' は定義されていません。");
}

Error circularViewError(std::string_view name) {
    return Error(err::Generic, "クエリ '" + std::string(name) + "' で循環参照が発生しました。");
}

Error badOrderByOrdinalError(std::string_view text) {
    return Error(err::SyntaxError, "ORDER BY 句 (" + std::string(text) + ") に指定した列番号が正しくありません。");
}

Error subqueryColumnsError() {
    return Error(err::SyntaxError,
                 "EXISTS 予約語を使わずに、複数のフィールドを返すことができるサブクエリを作成しました。サブクエリの FROM 句を修正して、1 つのフィールドだけを要求してください。");
}

}  // namespace jet::sql
