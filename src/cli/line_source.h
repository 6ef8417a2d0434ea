#pragma once
// Where the shell's lines come from: the terminal, with line editing and history (libedit), or
// a stream — standard input that is no terminal, or a file given to .read — without prompts.
#include <istream>
#include <memory>
#include <optional>
#include <string>

namespace qrnl {

class LineSource {
public:
    virtual ~LineSource() = default;
    // The next line without its line end; nullopt at the end of the input. On a terminal, Ctrl-C
    // at the prompt gives an empty line and interrupted() says so.
    virtual std::optional<std::string> next(const std::string& prompt) = 0;
    virtual bool interactive() const { return false; }
    virtual bool interrupted() { return false; }
    // Where the lines come from, for messages ("" for standard input).
    virtual std::string name() const { return ""; }
};

class StreamLineSource : public LineSource {
public:
    StreamLineSource(std::istream& in, std::string name) : in_(in), name_(std::move(name)) {}
    std::optional<std::string> next(const std::string& prompt) override;
    std::string name() const override { return name_; }

private:
    std::istream& in_;
    std::string name_;
};

// Reads the terminal through libedit; the history lives in `historyFile` (none when empty).
// Only one may exist at a time, as libedit's readline interface is one per process.
class TerminalLineSource : public LineSource {
public:
    explicit TerminalLineSource(std::string historyFile);
    ~TerminalLineSource() override;
    std::optional<std::string> next(const std::string& prompt) override;
    bool interactive() const override { return true; }
    bool interrupted() override;

private:
    std::string historyFile_;
    bool interrupted_ = false;
};

// ~/.qrnl_history, or what QRNL_HISTORY names ("" when there is no home folder).
std::string historyFilePath();

}  // namespace qrnl
