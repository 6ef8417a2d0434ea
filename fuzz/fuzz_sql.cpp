// libFuzzer target: SQL text from the fuzzer runs against copies of real databases. The first
// byte picks the database, the rest is the statement. SELECTs run on a read-only open and read up
// to a bound of rows; INSERT, UPDATE and DELETE run on a fresh copy opened for writing, and the
// whole file is checked afterwards (every row, long value and index entry against each other). A
// crash, hang, sanitizer report or a check that finds anything is a fault; errors are expected.
//
// With QRNL_FUZZ_SQL_SEEDS=DIR set, it writes the stored queries of those databases into DIR as
// seeds and exits (fuzz/run.sh does this before fuzzing).
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "jet/catalog/database.h"
#include "jet/catalog/stored_query_source.h"
#include "jet/check/table_index_check.h"
#include "jet/expr/parser.h"
#include "jet/sql/database_source.h"
#include "jet/sql/dml_execute.h"
#include "jet/sql/executor.h"

namespace {

namespace fs = std::filesystem;

constexpr int kMaxRows = 2000;

// Small files with many kinds of tables, indexes and stored queries, Jet 3 and Jet 4, Japanese too.
const char* const kDatabases[] = {
    "mdb/jet4/northwind.mdb",          "mdb/jet4/queryTestV2000.mdb",   "mdb/jet4/indexTestV2000.mdb",
    "mdb/jet4/compIndexTestV2000.mdb", "mdb/jet3/queryTestV1997.mdb",   "mdb/jet3/indexTestV1997.mdb",
    "mdb/japanese/kujirahand_nadesiko_test.mdb",
};

std::string scratchFolder() {
    static std::string folder = [] {
        const char* dir = std::getenv("TMPDIR");
        std::string f = std::string(dir && *dir ? dir : "/tmp") + "/qrnl-fuzz-sql-" + std::to_string(::getpid());
        fs::create_directories(f);
        return f;
    }();
    return folder;
}

// The databases found under $QRNL_TESTDATA, read once into memory.
const std::vector<std::string>& databases() {
    static std::vector<std::string> images = [] {
        std::vector<std::string> out;
        const char* root = std::getenv("QRNL_TESTDATA");
        if (!root) return out;
        for (const char* relative : kDatabases) {
            std::ifstream in(fs::path(root) / relative, std::ios::binary);
            if (in) out.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        return out;
    }();
    return images;
}

std::string writeCopy(const std::string& image) {
    const std::string path = scratchFolder() + "/db.mdb";
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(image.data(), std::streamsize(image.size()));
    fs::permissions(path, fs::perms(0600), fs::perm_options::replace);
    return path;
}

// Everything `qrnl check` compares, table by table; a finding stops the fuzzer.
void checkWholeFile(const std::string& path, const std::string& sql) {
    auto db = jet::Database::open(path);
    if (!db.isOk()) {
        std::fprintf(stderr, "written file no longer opens: %s\n", db.error().description.c_str());
        std::abort();
    }
    for (const jet::CatalogEntry* e : (*db)->catalog().tables(true)) {
        auto def = (*db)->tableDef(e->name);
        if (!def.isOk()) continue;
        auto result = jet::index::checkTable(**db, *def, true);
        bool bad = !result.isOk() || (!e->isSystem() && result->rows != def->rowCount);
        if (result.isOk())
            for (const auto& ix : result->indexes) bad = bad || !ix.problems.empty();
        if (bad) {
            std::fprintf(stderr, "check found a fault in %s after:\n%s\n", e->name.c_str(), sql.c_str());
            std::abort();
        }
    }
}

void runSelect(const std::string& path, const jet::sql::Statement& statement) {
    auto db = jet::Database::open(path);
    if (!db.isOk()) return;
    jet::sql::DatabaseSource source(**db);
    auto cursor = jet::sql::openQuery(source, statement);
    if (!cursor.isOk()) return;
    jet::sql::Row row;
    for (int n = 0; n < kMaxRows && (*cursor)->next(row); ++n) {
    }
}

void runRowStatement(const std::string& path, const jet::sql::Statement& statement, const std::string& sql) {
    {
        auto db = jet::Database::open(path, "", jet::OpenMode::ReadWrite);
        if (!db.isOk()) return;
        (void)jet::sql::executeRowStatement(**db, statement);
    }
    checkWholeFile(path, sql);
}

void writeSeeds(const std::string& folder) {
    fs::create_directories(folder);
    int count = 0;
    for (size_t which = 0; which < databases().size(); ++which) {
        auto db = jet::Database::open(writeCopy(databases()[which]));
        if (!db.isOk()) continue;
        auto queries = jet::readStoredQueries((*db)->context(), (*db)->catalog());
        if (!queries.isOk()) continue;
        for (const auto& q : *queries) {
            if (!q.query.isOk() || q.query->sql.empty()) continue;
            std::ofstream out(folder + "/stored-" + std::to_string(which) + "-" + std::to_string(count++),
                              std::ios::binary);
            out.put(char(which));
            out << q.query->sql;
        }
    }
    std::printf("%d stored queries written to %s\n", count, folder.c_str());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (databases().empty()) {
        std::fprintf(stderr, "fuzz_sql: set QRNL_TESTDATA to the test data folder\n");
        std::exit(2);
    }
    if (const char* seeds = std::getenv("QRNL_FUZZ_SQL_SEEDS")) {
        writeSeeds(seeds);
        std::exit(0);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const std::string& image = databases()[data[0] % databases().size()];
    const std::string sql(reinterpret_cast<const char*>(data + 1), size - 1);
    auto statement = jet::sql::parseStatement(sql);
    if (!statement.isOk()) return 0;
    switch (statement->kind()) {
        case jet::sql::StatementKind::Select:
            if (jet::sql::returnsRows(*statement)) runSelect(writeCopy(image), *statement);
            break;
        case jet::sql::StatementKind::Insert:
        case jet::sql::StatementKind::Update:
        case jet::sql::StatementKind::Delete:
            runRowStatement(writeCopy(image), *statement, sql);
            break;
        default:
            break;  // definitions change the catalog: outside this target
    }
    return 0;
}
