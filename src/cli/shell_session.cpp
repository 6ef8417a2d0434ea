#include "cli/shell_session.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>

#include "cli/engine_message_english.h"
#include "cli/fd_output.h"
#include "cli/interrupt.h"
#include "cli/jet_schema_script.h"
#include "cli/messages.h"
#include "cli/statement_buffer.h"
#include "jet/catalog/stored_query_source.h"
#include "jet/expr/parser.h"
#include "jet/sql/database_source.h"
#include "jet/sql/definition_execute.h"
#include "jet/sql/executor.h"
#include "jet/sql/stored_action.h"

namespace qrnl {

namespace {

constexpr int kMaxReadDepth = 16;

constexpr const char* kHelp[2] = {
    "Jet SQL の文は ; で終わります (数行にわたってもかまいません)。ドット コマンド:\n"
    ".tables                 表とビューの名前\n"
    ".schema [NAME]          すべての (または一つの) 表とクエリの設計を Jet SQL で\n"
    ".mode MODE [TABLE]      結果の形: list csv tsv line column json insert (TABLE は insert の表名)\n"
    ".headers on|off         列名の行を書くかどうか\n"
    ".nullvalue TEXT         NULL の代わりに書く文字列\n"
    ".output [FILE|stdout]   結果をファイルへ (引数なし、stdout で標準出力へ戻す)\n"
    ".read FILE              ファイルの文とコマンドを実行する\n"
    ".help                   この説明\n"
    ".quit                   終わる (.exit も同じ)\n"
    "Ctrl-C は実行中の文を止めます。\n",
    "Jet SQL statements end with ; (they may run over several lines). Dot commands:\n"
    ".tables                 the names of the tables and views\n"
    ".schema [NAME]          the design of every (or one) table and query, in Jet SQL\n"
    ".mode MODE [TABLE]      how rows are shown: list csv tsv line column json insert (TABLE: insert's table)\n"
    ".headers on|off         whether a row of column names comes first\n"
    ".nullvalue TEXT         the text written for NULL\n"
    ".output [FILE|stdout]   rows into a file (no argument, or stdout: back to standard output)\n"
    ".read FILE              run the statements and commands of a file\n"
    ".help                   this help\n"
    ".quit                   leave (.exit too)\n"
    "Ctrl-C stops the statement that runs.\n"};

// The words of a dot command; 'single' or "double" quotes keep blanks inside one word.
std::vector<std::string> wordsOf(const std::string& line) {
    std::vector<std::string> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
        if (i >= line.size()) break;
        std::string word;
        if (line[i] == '\'' || line[i] == '"') {
            char quote = line[i++];
            while (i < line.size() && line[i] != quote) word += line[i++];
            ++i;
        } else {
            while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) word += line[i++];
        }
        words.push_back(word);
    }
    return words;
}

std::string oneLine(std::string text) {
    for (char& c : text)
        if (c == '\n' || c == '\r') c = ' ';
    return text;
}

}  // namespace

ShellSession::ShellSession(std::unique_ptr<jet::Database> db) : db_(std::move(db)) {}

ShellSession::~ShellSession() { closeOutput(); }

bool ShellSession::run(LineSource& source) {
    const bool outerInteractive = interactive_;
    const std::string outerWhere = where_;
    interactive_ = source.interactive();
    // Where a line of a script stands, so its error can be found.
    auto place = [&](int n) {
        if (interactive_) return std::string();
        const std::string name = source.name();
        return name.empty() ? say(std::to_string(n) + " 行目: ", "line " + std::to_string(n) + ": ")
                            : name + ":" + std::to_string(n) + ": ";
    };
    StatementBuffer buffer;
    bool going = true;
    while (going) {
        auto line = source.next(buffer.pending() ? "   ...> " : "qrnl> ");
        if (!line) break;
        if (source.interrupted()) {
            buffer.takePending();
            continue;
        }
        const size_t first = line->find_first_not_of(" \t");
        if (!buffer.pending() && first != std::string::npos && (*line)[first] == '.') {
            buffer.addLine("");  // counts the line
            where_ = place(buffer.lineNumber());
            going = dotCommand(line->substr(first)) != Outcome::Quit;
            continue;
        }
        for (const std::string& sql : buffer.addLine(*line)) {
            where_ = place(buffer.startLine());
            if (statement(sql) == Outcome::Quit) {
                going = false;
                break;
            }
        }
    }
    // The last statement of a script may go without its ";".
    if (going && buffer.pending()) {
        where_ = place(buffer.startLine());
        going = statement(buffer.takePending()) != Outcome::Quit;
    }
    interactive_ = outerInteractive;
    where_ = outerWhere;
    return going;
}

ShellSession::Outcome ShellSession::error(const std::string& message) {
    std::cerr << "qrnl: " << where_ << oneLine(message) << std::endl;
    failed_ = true;
    return Outcome::Failed;
}

bool ShellSession::write(const std::string& text) {
    jet::csv::FdOutput out(outFd_);
    out.buffer() = text;
    jet::Status written = out.flush();
    if (!written) error(outPath_ + ": " + written.error().description);
    return written.isOk();
}

ShellSession::Outcome ShellSession::statement(const std::string& sql) {
    cancel_.clear();
    (void)takeInterrupt();
    jet::CancelScope scope(cancel_);
    auto parsed = jet::sql::parseStatement(sql);
    if (!parsed.isOk()) return error(engineMessage(parsed.error()));
    bool writes = jet::sql::changesDatabase(*parsed) ||
                  (parsed->kind() == jet::sql::StatementKind::Execute && jet::sql::callsStoredAction(*db_, *parsed));
    if (!writes) return query(*parsed);
    auto affected = jet::sql::executeChange(*db_, *parsed);
    if (!affected.isOk()) return stopped(affected.error());
    if (interactive_ && !jet::sql::definesStructure(*parsed))
        std::cout << say(std::to_string(*affected) + " 件のレコードが処理されました。",
                         std::to_string(*affected) + (*affected == 1 ? " record" : " records") + " affected.")
                  << std::endl;
    return Outcome::Done;
}

// A failed statement; a script stopped with Ctrl-C stops altogether, a prompt takes the next.
ShellSession::Outcome ShellSession::stopped(const jet::Error& e) {
    error(engineMessage(e));
    return jet::isCancelled(e) && !interactive_ ? Outcome::Quit : Outcome::Failed;
}

ShellSession::Outcome ShellSession::query(const jet::sql::Statement& statement) {
    auto reading = db_->holdForReading();
    if (!reading.isOk()) return stopped(reading.error());
    jet::sql::DatabaseSource source(*db_);
    auto cursor = jet::sql::openQuery(source, statement);
    if (!cursor.isOk()) return stopped(cursor.error());
    std::vector<std::string> names;
    for (const auto& c : (*cursor)->columns()) names.push_back(c.name);
    ResultPrinter printer(layout_, names);
    jet::csv::FdOutput out(outFd_);
    printer.start(out.buffer());
    jet::sql::Row row;
    while ((*cursor)->next(row)) {
        printer.row(out.buffer(), row);
        out.maybeFlush();
    }
    // What was shown stays shown, also when the query stopped part way.
    printer.end(out.buffer());
    jet::Status written = out.flush();
    if (const jet::Status& s = (*cursor)->status(); !s.isOk()) return stopped(s.error());
    if (!written) return error(written.error().description);
    return Outcome::Done;
}

ShellSession::Outcome ShellSession::dotCommand(const std::string& line) {
    std::vector<std::string> words = wordsOf(line);
    const std::string command = words[0];
    const size_t args = words.size() - 1;
    auto usage = [&](const char* form) { return error(say("使い方: ", "usage: ") + std::string(form)); };
    if (command == ".quit" || command == ".exit") return Outcome::Quit;
    if (command == ".help") return write(kHelp[speaksEnglish()]) ? Outcome::Done : Outcome::Failed;
    if (command == ".tables") return args == 0 ? tables() : usage(".tables");
    if (command == ".schema") return args <= 1 ? schema(args ? words[1] : "") : usage(".schema [NAME]");
    if (command == ".mode") return args == 1 || args == 2 ? mode(words) : usage(".mode MODE [TABLE]");
    if (command == ".headers" || command == ".header") {
        if (args != 1 || (words[1] != "on" && words[1] != "off")) return usage(".headers on|off");
        layout_.headers = words[1] == "on";
        return Outcome::Done;
    }
    if (command == ".nullvalue") {
        if (args != 1) return usage(".nullvalue TEXT");
        layout_.nullText = words[1];
        return Outcome::Done;
    }
    if (command == ".output") return args <= 1 ? output(args ? words[1] : "stdout") : usage(".output [FILE|stdout]");
    if (command == ".read") return args == 1 ? read(words[1]) : usage(".read FILE");
    return error(say("知らないコマンドです: ", "unknown command: ") + command + say(" (.help で一覧)", " (.help lists them)"));
}

ShellSession::Outcome ShellSession::tables() {
    std::string text;
    for (const jet::CatalogEntry* t : db_->catalog().tables(false)) text += t->name + "\n";
    auto queries = jet::readStoredQueries(db_->context(), db_->catalog());
    if (!queries.isOk()) return error(engineMessage(queries.error()));
    for (const auto& q : *queries)
        if (!q.system && q.query.isOk() && q.query->isView()) text += q.name + "\n";
    return write(text) ? Outcome::Done : Outcome::Failed;
}

ShellSession::Outcome ShellSession::schema(const std::string& name) {
    auto reading = db_->holdForReading();
    if (!reading.isOk()) return error(engineMessage(reading.error()));
    JetScriptChoices choices;
    choices.only = name;
    JetScript script;
    writeJetSchema(*db_, choices, script);
    if (!name.empty() && script.empty()) return error(say("表もクエリもありません: ", "no table or query named ") + name);
    if (!write(script.text())) return Outcome::Failed;
    if (script.failed()) failed_ = true;
    return script.failed() ? Outcome::Failed : Outcome::Done;
}

ShellSession::Outcome ShellSession::mode(const std::vector<std::string>& words) {
    auto named = shellModeNamed(words[1]);
    if (!named) return error(say("知らない形です: ", "unknown mode: ") + words[1] + " (list csv tsv line column json insert)");
    if (words.size() == 3 && *named != ShellMode::Insert) return error(say("表名をとるのは insert だけです", "only insert takes a table name"));
    layout_.mode = *named;
    if (*named == ShellMode::Insert) layout_.insertTable = words.size() == 3 ? words[2] : "table";
    if (*named == ShellMode::Column) layout_.headers = true;  // aligned columns want their names
    return Outcome::Done;
}

void ShellSession::closeOutput() {
    if (outFd_ != STDOUT_FILENO) ::close(outFd_);
    outFd_ = STDOUT_FILENO;
    outPath_.clear();
}

ShellSession::Outcome ShellSession::output(const std::string& path) {
    if (path == "stdout") {
        closeOutput();
        return Outcome::Done;
    }
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return error(path + ": " + std::strerror(errno));
    closeOutput();
    outFd_ = fd;
    outPath_ = path;
    return Outcome::Done;
}

ShellSession::Outcome ShellSession::read(const std::string& path) {
    if (depth_ >= kMaxReadDepth) return error(say(".read の入れ子が深すぎます: ", ".read nested too deep: ") + path);
    std::ifstream in(path);
    if (!in) return error(path + ": " + std::strerror(errno));
    StreamLineSource source(in, path);
    ++depth_;
    bool going = run(source);
    --depth_;
    return going ? Outcome::Done : Outcome::Quit;
}

}  // namespace qrnl
