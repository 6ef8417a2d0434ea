// qrnl sql FILE "STATEMENT" [--param NAME=VALUE ...]: runs one Jet SQL statement; a query's rows
// go to standard output as CSV, in the same form as `qrnl export`. A statement that changes rows
// (INSERT, UPDATE, DELETE, TRUNCATE TABLE) opens the file for writing and prints how many records
// it affected. With --plan a query is not run: the plan chosen for it is printed instead. With
// -f SQLFILE the statement is read from that file.
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>

#include "cli/command.h"
#include "cli/engine_message_english.h"
#include "cli/messages.h"
#include "cli/open_database.h"
#include "jet/sql/database_source.h"
#include "jet/expr/date_literal.h"
#include "jet/sql/definition_execute.h"
#include "jet/sql/stored_action.h"
#include "jet/sql/executor.h"
#include "jet/expr/parser.h"
#include "cli/csv_writer.h"
#include "jet/catalog/database.h"

namespace {

int fail(const jet::Error& e) {
    std::cerr << "qrnl: " << qrnl::engineMessage(e) << "\n";
    return 1;
}

// A parameter value from the command line: #...# is a date, a plain number without a leading
// zero is a number (so a code such as 007 stays text), anything else is text.
jet::Value parameterValue(const std::string& text) {
    if (text.size() >= 2 && text.front() == '#' && text.back() == '#') {
        if (auto days = jet::sql::parseDateLiteral(text.substr(1, text.size() - 2))) return jet::Value::dateTime(*days);
    }
    bool leadingZero = text.size() > 1 && text[0] == '0' && text[1] != '.';
    if (!text.empty() && !leadingZero) {
        char* end = nullptr;
        long long n = std::strtoll(text.c_str(), &end, 10);
        if (*end == '\0' && n >= INT32_MIN && n <= INT32_MAX) return jet::Value::longInt(static_cast<int32_t>(n));
        double d = std::strtod(text.c_str(), &end);
        if (*end == '\0' && text.find_first_not_of("0123456789.-+eE") == std::string::npos) return jet::Value::dbl(d);
    }
    return jet::Value::text(text);
}

// The statement: the second argument, or with -f the text of the file named after it (UTF-8).
std::optional<std::string> statementText(const qrnl::CommandArgs& args) {
    if (args.positional.size() == 2) return args.positional[1];
    const std::string& path = args.positional[2];
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    if (!(in && text << in.rdbuf())) return std::nullopt;
    std::string sql = text.str();
    if (sql.rfind("\xEF\xBB\xBF", 0) == 0) sql.erase(0, 3);
    return sql;
}

// The chosen plan of a query as an indented tree; the query itself does not run.
int printPlan(const qrnl::CommandArgs& args, const jet::sql::Statement& statement,
              const jet::sql::QueryParameters& params) {
    auto db = qrnl::openDatabase(args, args.positional[0], jet::OpenMode::ReadOnly);
    if (!db.isOk()) return fail(db.error());
    auto reading = (*db)->holdForReading();
    if (!reading.isOk()) return fail(reading.error());
    jet::sql::DatabaseSource source(**db);
    auto plan = jet::sql::explainQuery(source, statement, params);
    if (!plan.isOk()) return fail(plan.error());
    std::cout << jet::sql::planTree(*plan);
    return 0;
}

int runSql(const qrnl::CommandArgs& args) {
    const auto& positional = args.positional;
    bool fromFile = positional.size() == 3 && positional[1] == "-f";
    if ((positional.size() != 2 || positional[1] == "-f") && !fromFile) return qrnl::usageError(args);
    auto text = statementText(args);
    if (!text)
        return qrnl::fail(qrnl::say("SQL のファイルを読めません: ", "cannot read the SQL file ") + positional[2]);
    auto statement = jet::sql::parseStatement(*text);
    if (!statement.isOk()) return fail(statement.error());
    jet::sql::QueryParameters params;
    for (const auto& [name, value] : args.params) params.named.emplace_back(name, parameterValue(value));
    if (args.hasFlag("plan")) return printPlan(args, *statement, params);
    bool writes = jet::sql::changesDatabase(*statement);
    // EXECUTE changes the file only when the stored query it names does.
    if (statement->kind() == jet::sql::StatementKind::Execute) {
        auto probe = qrnl::openDatabase(args, args.positional[0], jet::OpenMode::ReadOnly);
        if (!probe.isOk()) return fail(probe.error());
        writes = jet::sql::callsStoredAction(**probe, *statement);
    }
    auto db = qrnl::openDatabase(args, args.positional[0],
                                  writes ? jet::OpenMode::ReadWrite : jet::OpenMode::ReadOnly);
    if (!db.isOk()) return fail(db.error());

    if (writes) {
        auto affected = jet::sql::executeChange(**db, *statement, params);
        if (!affected.isOk()) return fail(affected.error());
        std::cout << *affected << " 件のレコードが処理されました。\n";
        return 0;
    }
    // Held for the whole query: another program's commit waits, so one state is read throughout.
    auto reading = (*db)->holdForReading();
    if (!reading.isOk()) return fail(reading.error());
    jet::sql::DatabaseSource source(**db);
    auto cursor = jet::sql::openQuery(source, *statement, params);
    if (!cursor.isOk()) return fail(cursor.error());

    jet::csv::CsvWriter out(STDOUT_FILENO);
    std::vector<std::string> names;
    for (const auto& c : (*cursor)->columns()) names.push_back(c.name);
    out.writeHeader(names);
    jet::sql::Row row;
    while (true) {
        if (!(*cursor)->next(row)) {
            if (const jet::Status& stopped = (*cursor)->status(); !stopped.isOk()) {
                (void)out.flush();
                return fail(stopped.error());
            }
            break;
        }
        out.writeRecord(row);
    }
    jet::Status written = out.flush();
    if (!written) return fail(written.error());
    return 0;
}

const qrnl::RegisterCommand kSql(qrnl::Command{"sql", "sql FILE (\"STATEMENT\" | -f SQLFILE) [--plan] [--param NAME=VALUE ...]", {}, runSql,
    {"Jet SQL の文を一つ実行する (結果は CSV)", "run one Jet SQL statement (rows as CSV)"},
    {"  -f SQLFILE          文をファイルから読む (UTF-8)\n"
     "  --plan              クエリを実行せず、選ばれた実行計画を表示する\n"
     "  --param NAME=VALUE  パラメータの値 (#日付#、数、文字列)\n",
     "  -f SQLFILE          read the statement from a file (UTF-8)\n"
     "  --plan              print the plan chosen for a query instead of running it\n"
     "  --param NAME=VALUE  a parameter's value (#date#, number or text)\n"},
    std::vector<std::string>{"plan"}});

}  // namespace
