#include "cli/view_translation.h"

#include <algorithm>
#include <cctype>
#include <map>

#include "cli/csv_format.h"
#include "jet/expr/date_literal.h"
#include "jet/expr/lexer.h"

namespace qrnl {

namespace {

using jet::csv::Dialect;
using jet::sql::Token;
using jet::sql::TokenKind;

std::string upper(std::string s) {
    for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

std::string lower(std::string s) {
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool isKeyword(const std::string& upperWord) {
    static const std::set<std::string> kKeywords = {
        "SELECT", "FROM", "WHERE", "AND", "OR", "NOT", "AS", "ON", "JOIN", "INNER", "LEFT", "RIGHT", "OUTER",
        "FULL", "CROSS", "GROUP", "BY", "ORDER", "HAVING", "ASC", "DESC", "DISTINCT", "UNION", "ALL", "IN", "IS",
        "NULL", "LIKE", "BETWEEN", "CASE", "WHEN", "THEN", "ELSE", "END", "EXISTS", "ANY", "SOME", "MOD"};
    return kKeywords.count(upperWord) != 0;
}

// Jet function -> the target's, per dialect (SQLite, PostgreSQL, MySQL); empty: none.
const char* functionFor(const std::string& upperName, Dialect d) {
    struct Names {
        const char* sqlite;
        const char* postgres;
        const char* mysql;
    };
    static const std::map<std::string, Names> kFunctions = {
        {"COUNT", {"COUNT", "COUNT", "COUNT"}}, {"SUM", {"SUM", "SUM", "SUM"}},
        {"AVG", {"AVG", "AVG", "AVG"}},         {"MIN", {"MIN", "MIN", "MIN"}},
        {"MAX", {"MAX", "MAX", "MAX"}},         {"UCASE", {"UPPER", "UPPER", "UPPER"}},
        {"LCASE", {"LOWER", "LOWER", "LOWER"}}, {"LEN", {"LENGTH", "LENGTH", "CHAR_LENGTH"}},
        {"TRIM", {"TRIM", "TRIM", "TRIM"}},     {"LTRIM", {"LTRIM", "LTRIM", "LTRIM"}},
        {"RTRIM", {"RTRIM", "RTRIM", "RTRIM"}}, {"ABS", {"ABS", "ABS", "ABS"}},
        {"NZ", {"COALESCE", "COALESCE", "COALESCE"}},
        {"MID", {"SUBSTR", "SUBSTRING", "SUBSTRING"}},
        {"LEFT", {"", "LEFT", "LEFT"}},         {"RIGHT", {"", "RIGHT", "RIGHT"}},
    };
    auto it = kFunctions.find(upperName);
    if (it == kFunctions.end()) return "";
    return d == Dialect::Sqlite ? it->second.sqlite : d == Dialect::Postgres ? it->second.postgres : it->second.mysql;
}

// ANSI-89 wildcards, as queries saved from Access's designer use them: * and ? become % and _.
std::string likePattern(const std::string& text) {
    std::string out;
    for (char c : text) out += c == '*' ? '%' : c == '?' ? '_' : c;
    return out;
}

jet::Error refused(const std::string& what) { return jet::Error(jet::err::NotSupported, what); }

}  // namespace

jet::Result<std::string> translateView(const std::string& jetSql, Dialect d) {
    auto tokens = jet::sql::tokenize(jetSql);
    if (!tokens.isOk()) return tokens.error();
    const std::vector<Token>& t = *tokens;
    std::string out;
    std::string limit;
    bool afterLike = false;
    size_t gapFrom = 0;  // where the blank space before the next token starts in jetSql
    for (size_t i = 0; i < t.size() && t[i].kind != TokenKind::End; ++i) {
        const Token& tok = t[i];
        std::string gap = jetSql.substr(gapFrom, tok.pos - gapFrom);
        for (char& c : gap)
            if (c == '\r') c = ' ';
        gapFrom = tok.end;
        const bool likeOperand = afterLike;
        afterLike = false;
        const bool call = i + 1 < t.size() && t[i + 1].kind == TokenKind::Symbol && t[i + 1].text == "(";
        switch (tok.kind) {
            case TokenKind::Word: {
                const std::string word = upper(tok.text);
                if (word == "DISTINCTROW") continue;  // the rows of one table are distinct already
                if (word == "TOP") {
                    if (i + 1 >= t.size() || t[i + 1].kind != TokenKind::Number) return refused("TOP");
                    if (i + 2 < t.size() && upper(t[i + 2].text) == "PERCENT") return refused("TOP … PERCENT");
                    limit = t[i + 1].text;
                    gapFrom = t[++i].end;
                    continue;
                }
                if (word == "TRUE" || word == "FALSE" || word == "YES" || word == "NO") {
                    bool v = word == "TRUE" || word == "YES";
                    out += gap + (d == Dialect::Postgres ? (v ? "TRUE" : "FALSE") : (v ? "1" : "0"));
                    continue;
                }
                if (word == "LIKE") afterLike = true;
                if (word == "MOD" && d != Dialect::Mysql) {
                    out += gap + "%";
                    continue;
                }
                if (call && !isKeyword(word)) {
                    const char* f = functionFor(word, d);
                    if (!*f) return refused(tok.text + "()");
                    out += gap + f;
                    continue;
                }
                if (word == "PARAMETERS" || word == "TRANSFORM" || word == "PIVOT" || word == "WITH" ||
                    (word == "IN" && i + 1 < t.size() && t[i + 1].kind == TokenKind::String))
                    return refused(tok.text);
                out += gap + (isKeyword(word) ? tok.text : jet::csv::quoteName(d, tok.text));
                continue;
            }
            case TokenKind::QuotedName: out += gap + jet::csv::quoteName(d, tok.text); continue;
            case TokenKind::String: {
                out += gap;
                jet::csv::appendLiteral(out, d, jet::Value::text(likeOperand ? likePattern(tok.text) : tok.text));
                continue;
            }
            case TokenKind::Number: out += gap + tok.text; continue;
            case TokenKind::HexNumber: out += gap + std::to_string(std::stoll(tok.text, nullptr, 16)); continue;
            case TokenKind::Date: {
                auto days = jet::sql::parseDateLiteral(tok.text);
                if (!days) return refused("#" + tok.text + "#");
                std::string when;
                jet::csv::appendDateTime(when, *days);
                out += gap;
                jet::csv::appendLiteral(out, d, jet::Value::text(when));
                continue;
            }
            case TokenKind::Param: return refused("?");
            case TokenKind::Symbol:
                if (tok.text == ";") continue;
                if (tok.text == "&") {
                    if (d == Dialect::Mysql) return refused("&");
                    out += gap + "||";
                    continue;
                }
                if (tok.text == "\\" || tok.text == "^" || tok.text == "!") return refused(tok.text);
                // Jet's + joins texts; the others would add them as numbers.
                if (tok.text == "+" && ((i > 0 && t[i - 1].kind == TokenKind::String) ||
                                        (i + 1 < t.size() && t[i + 1].kind == TokenKind::String)))
                    return refused("+ of texts");
                out += gap + tok.text;
                continue;
            case TokenKind::End: break;
        }
    }
    while (!out.empty() && std::isspace(static_cast<unsigned char>(out.back()))) out.pop_back();
    while (!out.empty() && std::isspace(static_cast<unsigned char>(out.front()))) out.erase(0, 1);
    if (!limit.empty()) out += "\nLIMIT " + limit;
    return out;
}

std::set<std::string> namesUsed(const std::string& jetSql) {
    std::set<std::string> names;
    auto tokens = jet::sql::tokenize(jetSql);
    if (!tokens.isOk()) return names;
    for (const Token& tok : *tokens)
        if (tok.kind == TokenKind::Word || tok.kind == TokenKind::QuotedName) names.insert(lower(tok.text));
    return names;
}

}  // namespace qrnl
