#include "cli/statement_buffer.h"

#include <cctype>

namespace qrnl {

namespace {

std::string trimmed(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return "";
    size_t e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

}  // namespace

std::vector<std::string> StatementBuffer::addLine(const std::string& line) {
    ++lines_;
    std::vector<std::string> done;
    if (!pending() && closer_ == 0) {
        std::string t = trimmed(line);
        if (t.empty() || t.rfind("--", 0) == 0) return done;
    }
    if (!text_.empty()) text_ += '\n';
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (text_.empty()) {
            // What lies between statements: blanks, and a comment to the end of the line.
            if (std::isspace(static_cast<unsigned char>(c))) continue;
            if (line.compare(i, 2, "--") == 0) break;
            startLine_ = lines_;
        }
        if (closer_) {
            // A doubled quote inside text is a quote; it closes and reopens, which comes out the same.
            if (c == closer_) closer_ = 0;
            text_ += c;
            continue;
        }
        switch (c) {
            case '\'': closer_ = '\''; break;
            case '"': closer_ = '"'; break;
            case '[': closer_ = ']'; break;
            case '#': closer_ = '#'; break;
            case ';': {
                std::string statement = trimmed(text_);
                text_.clear();
                if (!statement.empty()) done.push_back(statement);
                continue;
            }
            default: break;
        }
        text_ += c;
    }
    return done;
}

bool StatementBuffer::pending() const { return !text_.empty(); }

std::string StatementBuffer::takePending() {
    std::string t = trimmed(text_);
    text_.clear();
    closer_ = 0;
    return t;
}

}  // namespace qrnl
