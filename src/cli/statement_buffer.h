#pragma once
// Gathers the lines the shell reads into whole statements: a statement ends at a ";" that
// stands outside 'text', "text", [names] and #dates#, so it may run over several lines and one
// line may hold several. A line that starts with "--" between statements is a comment.
#include <string>
#include <vector>

namespace qrnl {

class StatementBuffer {
public:
    // Adds one line (without its line end); returns the statements it completed, without ";".
    std::vector<std::string> addLine(const std::string& line);
    // Whether a statement has begun and not ended yet (the shell then prompts for more).
    bool pending() const;
    // What is pending, let go of (at the end of the input, or after Ctrl-C at the prompt).
    std::string takePending();
    // The line the pending statement began on, counting from 1.
    int startLine() const { return startLine_; }
    int lineNumber() const { return lines_; }

private:
    std::string text_;
    char closer_ = 0;  // the character that ends the quoted part we are in, or 0
    int lines_ = 0;
    int startLine_ = 0;
};

}  // namespace qrnl
