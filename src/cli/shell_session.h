#pragma once
// One `qrnl shell` on one open database: runs the statements and dot commands of a line source,
// each statement atomic on its own (as `qrnl sql` runs it), an error reported in one line after
// which the shell goes on.
#include <memory>
#include <string>

#include "cli/line_source.h"
#include "cli/shell_output.h"
#include "jet/catalog/database.h"
#include "jet/common/cancellation.h"
#include "jet/expr/ast.h"

namespace qrnl {

class ShellSession {
public:
    explicit ShellSession(std::unique_ptr<jet::Database> db);
    ~ShellSession();

    // Runs what `source` gives until its end or .quit; false after .quit (or when a script was
    // stopped with Ctrl-C), so an enclosing .read stops too.
    bool run(LineSource& source);
    // Whether any statement or command failed, for the exit status of a script.
    bool failed() const { return failed_; }
    jet::CancelFlag& cancelFlag() { return cancel_; }

private:
    enum class Outcome { Done, Failed, Quit };
    Outcome dotCommand(const std::string& line);
    Outcome statement(const std::string& sql);
    Outcome query(const jet::sql::Statement& statement);
    Outcome tables();
    Outcome schema(const std::string& name);
    Outcome mode(const std::vector<std::string>& words);
    Outcome output(const std::string& path);
    Outcome read(const std::string& path);
    bool write(const std::string& text);
    Outcome error(const std::string& message);
    Outcome stopped(const jet::Error& e);
    void closeOutput();

    std::unique_ptr<jet::Database> db_;
    jet::CancelFlag cancel_;
    ShellLayout layout_;
    int outFd_ = 1;        // standard output, or the file .output named
    std::string outPath_;
    bool interactive_ = false;
    std::string where_;    // "line 3: " of a script, for messages
    int depth_ = 0;        // .read inside .read
    bool failed_ = false;
};

}  // namespace qrnl
