#pragma once
// The words and symbols of Jet SQL text. Keywords are not separated from names here: Jet lets
// most keywords serve as names, so the parser decides from context.
#include <cstddef>
#include <string>
#include <vector>

namespace jet::sql {

enum class TokenKind {
    Word,        // bare identifier or keyword
    QuotedName,  // [name] or `name`
    String,      // 'text' or "text", quotes undoubled
    Number,      // 12, 1.5, 1e3, .5
    HexNumber,   // &H1F (text holds the hex digits)
    Date,        // #...# (text holds what is between the hashes)
    Param,       // ?
    Symbol,      // operators and punctuation
    End,
};

struct Token {
    TokenKind kind = TokenKind::End;
    std::string text;
    size_t pos = 0;  // byte offset of the token's first character in the statement
    size_t end = 0;  // byte offset just past the token
};

}  // namespace jet::sql
