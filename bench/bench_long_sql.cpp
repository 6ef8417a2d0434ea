// Statements tens of thousands of terms long: peak memory and time to parse, plan and run an OR
// chain in a WHERE, a & chain and a + chain (refused), each size in its own child process so the
// peak is that statement's alone. Memory should grow with the statement's length.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "jet/catalog/database.h"
#include "jet/sql/database_source.h"
#include "jet/sql/executor.h"

namespace {

std::string chain(int terms, const std::string& op, const std::string& (*term)(int, std::string&)) {
    std::string out, scratch;
    for (int i = 0; i < terms; ++i) out += (i ? op : "") + term(i, scratch);
    return out;
}

const std::string& orderTerm(int i, std::string& s) { return s = "OrderID = " + std::to_string(10248 + 7 * i); }
const std::string& textTerm(int, std::string& s) { return s = "'a'"; }
const std::string& oneTerm(int, std::string& s) { return s = "1"; }

// Runs the query to its end; says how many rows or what error.
std::string runQuery(const std::string& path, const std::string& sql) {
    auto db = jet::Database::open(path);
    if (!db.isOk()) return db.error().description;
    jet::sql::DatabaseSource source(**db);
    auto cursor = jet::sql::openQuery(source, sql);
    if (!cursor.isOk()) return "error: " + cursor.error().description.substr(0, 60);
    jet::sql::Row row;
    int rows = 0;
    while ((*cursor)->next(row)) ++rows;
    return std::to_string(rows) + " row(s)";
}

void measure(const char* what, int terms, const std::string& path, const std::string& sql) {
    std::fflush(stdout);
    pid_t child = ::fork();
    if (child == 0) {
        auto start = std::chrono::steady_clock::now();
        std::string outcome = runQuery(path, sql);
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        rusage usage{};
        ::getrusage(RUSAGE_SELF, &usage);
        std::printf("%-10s %6d terms  %8zu bytes of SQL  peak %7.1f MB  %7.2f s  %s\n", what, terms, sql.size(),
                    usage.ru_maxrss / 1024.0, seconds, outcome.c_str());
        std::fflush(stdout);
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status)) std::printf("%-10s %6d terms  crashed\n", what, terms);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_long_sql NORTHWIND.mdb\n");
        return 2;
    }
    const std::string path = argv[1];
    for (int terms : {7500, 20000, 50000}) {
        measure("OR", terms, path, "SELECT Count(*) FROM Orders WHERE " + chain(terms, " OR ", orderTerm));
        measure("&", terms, path, "SELECT Len(" + chain(terms, " & ", textTerm) + ")");
        measure("+", terms, path, "SELECT " + chain(terms, "+", oneTerm));
    }
    return 0;
}
