#include "jet/expr/lexer.h"

#include <cctype>

#include "jet/expr/sql_errors.h"

namespace jet::sql {

bool isWordByte(unsigned char c) { return std::isalnum(c) || c == '_' || c == '$' || c >= 0x80; }

namespace {

bool isHexDigit(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Reads a quoted run starting at sql[i] (the opening quote); a doubled closing quote stands for
// one quote character. Returns false when the closing quote is missing.
bool readQuoted(std::string_view sql, size_t& i, char close, bool doubling, std::string& out) {
    ++i;
    while (i < sql.size()) {
        char c = sql[i];
        if (c == close) {
            if (doubling && i + 1 < sql.size() && sql[i + 1] == close) {
                out.push_back(close);
                i += 2;
                continue;
            }
            ++i;
            return true;
        }
        out.push_back(c);
        ++i;
    }
    return false;
}

size_t readNumber(std::string_view sql, size_t i) {
    while (i < sql.size() && isDigit(sql[i])) ++i;
    if (i < sql.size() && sql[i] == '.') {
        ++i;
        while (i < sql.size() && isDigit(sql[i])) ++i;
    }
    if (i < sql.size() && (sql[i] == 'e' || sql[i] == 'E')) {
        size_t j = i + 1;
        if (j < sql.size() && (sql[j] == '+' || sql[j] == '-')) ++j;
        if (j < sql.size() && isDigit(sql[j])) {
            i = j;
            while (i < sql.size() && isDigit(sql[i])) ++i;
        }
    }
    return i;
}

}  // namespace

Result<std::vector<Token>> tokenize(std::string_view sql) {
    std::vector<Token> tokens;
    size_t i = 0;
    while (true) {
        while (i < sql.size() && (std::isspace(static_cast<unsigned char>(sql[i])) || sql[i] == '\0')) ++i;
        Token t;
        t.pos = i;
        if (i >= sql.size()) {
            t.kind = TokenKind::End;
            t.end = i;
            tokens.push_back(std::move(t));
            return tokens;
        }
        char c = sql[i];
        unsigned char uc = static_cast<unsigned char>(c);
        if (c == '[') {
            t.kind = TokenKind::QuotedName;
            size_t close = sql.find(']', i + 1);
            if (close == std::string_view::npos) return unterminatedError(sql, i, "]");
            t.text = std::string(sql.substr(i + 1, close - i - 1));
            i = close + 1;
        } else if (c == '`') {
            t.kind = TokenKind::QuotedName;
            if (!readQuoted(sql, i, '`', false, t.text)) return unterminatedError(sql, t.pos, "`");
        } else if (c == '\'' || c == '"') {
            t.kind = TokenKind::String;
            if (!readQuoted(sql, i, c, true, t.text)) return unterminatedError(sql, t.pos, std::string(1, c));
        } else if (c == '#') {
            t.kind = TokenKind::Date;
            size_t close = sql.find('#', i + 1);
            if (close == std::string_view::npos) return unterminatedError(sql, i, "#");
            t.text = std::string(sql.substr(i + 1, close - i - 1));
            i = close + 1;
        } else if (isDigit(c) || (c == '.' && i + 1 < sql.size() && isDigit(sql[i + 1]))) {
            t.kind = TokenKind::Number;
            size_t e = readNumber(sql, i);
            t.text = std::string(sql.substr(i, e - i));
            i = e;
        } else if (c == '&' && i + 2 < sql.size() && (sql[i + 1] == 'H' || sql[i + 1] == 'h') &&
                   isHexDigit(sql[i + 2])) {
            // &H1F is a hex number, but "&Hello" is concatenation with a name.
            size_t j = i + 2;
            while (j < sql.size() && isHexDigit(sql[j])) ++j;
            if (j < sql.size() && isWordByte(static_cast<unsigned char>(sql[j]))) {
                t.kind = TokenKind::Symbol;
                t.text = "&";
                i += 1;
            } else {
                t.kind = TokenKind::HexNumber;
                t.text = std::string(sql.substr(i + 2, j - i - 2));
                i = j;
            }
        } else if (isWordByte(uc)) {
            t.kind = TokenKind::Word;
            size_t j = i;
            while (j < sql.size() && isWordByte(static_cast<unsigned char>(sql[j]))) ++j;
            t.text = std::string(sql.substr(i, j - i));
            i = j;
        } else if (c == '?') {
            t.kind = TokenKind::Param;
            t.text = "?";
            ++i;
        } else {
            t.kind = TokenKind::Symbol;
            std::string_view two = sql.substr(i, 2);
            if (two == "<>" || two == "<=" || two == ">=" || two == "!=") {
                t.text = std::string(two);
                i += 2;
            } else if (std::string_view("=<>+-*/\\^&(),.;!:{}").find(c) != std::string_view::npos) {
                t.text = std::string(1, c);
                ++i;
            } else {
                return invalidCharacterError(sql, i);
            }
        }
        t.end = i;
        tokens.push_back(std::move(t));
    }
}

}  // namespace jet::sql
