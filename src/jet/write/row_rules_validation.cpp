#include "jet/write/row_rules_validation.h"

#include <cctype>

#include "jet/expr/binder.h"
#include "jet/expr/parser.h"
#include "jet/expr/value_ops.h"
#include "jet/write/row_rules_errors.h"

namespace jet {

struct ValidationRule::Compiled {
    sql::BoundPtr condition;
};

namespace {

std::string trimmed(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r\n"), e = s.find_last_not_of(" \t\r\n");
    return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

bool startsWithWord(const std::string& s, const char* word) {
    size_t n = std::char_traits<char>::length(word);
    if (s.size() < n) return false;
    for (size_t i = 0; i < n; ++i)
        if (std::toupper(static_cast<unsigned char>(s[i])) != word[i]) return false;
    return s.size() == n || !(std::isalnum(static_cast<unsigned char>(s[n])) || s[n] == '_');
}

// A column rule that begins with an operator compares the column itself.
bool isPartialExpression(const std::string& rule) {
    if (!rule.empty() && (rule[0] == '<' || rule[0] == '>' || rule[0] == '=')) return true;
    for (const char* word : {"BETWEEN", "IN", "LIKE", "IS", "NOT"})
        if (startsWithWord(rule, word)) return true;
    return false;
}

std::string bracketed(const std::string& name) { return "[" + name + "]"; }

bool mentionsLike(const std::string& rule) {
    auto word = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
    for (size_t i = 0; i + 4 <= rule.size(); ++i) {
        if (!startsWithWord(rule.substr(i), "LIKE")) continue;
        if (i == 0 || !word(rule[i - 1])) return true;
    }
    return false;
}

}  // namespace

ValidationRule::~ValidationRule() = default;
ValidationRule::ValidationRule(ValidationRule&&) noexcept = default;
ValidationRule& ValidationRule::operator=(ValidationRule&&) noexcept = default;

Result<ValidationRule> ValidationRule::compile(const TableDef& table, std::optional<size_t> column,
                                               const std::string& rule, const std::string& text) {
    ValidationRule out;
    out.column_ = column;
    out.rule_ = rule;
    out.text_ = text;
    out.subject_ = column ? table.name + "." + table.columns[*column].name : table.name;
    std::string expression = trimmed(rule);
    auto unusable = [&] {
        return Error(err::NotSupported, "'" + out.subject_ + "' の入力規則 '" + rule + "' を評価できません。");
    };
    // Access writes patterns in rules with * and ?; this engine's Like reads % and _.
    if (mentionsLike(expression)) return unusable();
    if (column && isPartialExpression(expression)) expression = bracketed(table.columns[*column].name) + " " + expression;
    auto statement = sql::parseStatement("SELECT " + expression);
    if (!statement.isOk() || statement->kind() != sql::StatementKind::Select) return unusable();
    const auto& select = std::get<sql::SelectStmt>(statement->body);
    if (select.cores.size() != 1 || select.cores[0].items.size() != 1 || !select.cores[0].from.empty())
        return unusable();
    out.compiled_ = std::make_unique<Compiled>();
    auto bound = guarded([&] {
        sql::QueryParameters noParams;
        sql::ParamRegistry registry(noParams);
        sql::ExprBinder binder(registry);
        sql::BindScope scope;
        for (const auto& c : table.columns) scope.columns.push_back(sql::ScopeColumn{table.name, c.name, c.type});
        auto condition = binder.bind(*select.cores[0].items[0].expr, scope);
        registry.resolve();  // a name that is no column would be a parameter: not a usable rule
        return condition;
    });
    if (!bound.isOk()) return unusable();
    out.compiled_->condition = std::move(bound.value());
    return out;
}

Status ValidationRule::check(const std::vector<Value>& row) const {
    auto result = guarded([&] {
        sql::ExecContext ctx;
        return sql::evaluate(*compiled_->condition, sql::EvalScope{&row, nullptr}, ctx);
    });
    if (!result.isOk()) return Error(err::NotSupported, "'" + subject_ + "' の入力規則 '" + rule_ + "' を評価できません。");
    if (result->isNull()) return Status::ok();
    auto truth = guarded([&] { return sql::toBool(*result); });
    if (truth.isOk() && truth->has_value() && **truth) return Status::ok();
    if (!text_.empty()) return ruleError(RuleError::ValidationRule, {text_});
    return ruleError(RuleError::ValidationRule,
                     {"1 つ以上の値が、'" + subject_ + "' に設定されている入力規則 '" + rule_ +
                      "' によって禁止されています。このフィールドの式で使用できる値を入力してください。"});
}

}  // namespace jet
