// libFuzzer target: a database file made of the fuzzer's bytes is opened and read through the
// catalog, every table definition and the rows of every table. Any crash, hang or sanitizer report
// is a fault; errors are the expected outcome.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "jet/catalog/database.h"

namespace {

constexpr int kMaxRowsPerTable = 20000;

std::string scratchPath() {
    static std::string path = [] {
        const char* dir = std::getenv("TMPDIR");
        return std::string(dir && *dir ? dir : "/tmp") + "/qrnl-fuzz-open-" + std::to_string(::getpid()) + ".mdb";
    }();
    return path;
}

void readEverything(jet::Database& db) {
    for (const auto* entry : db.catalog().tables(true)) {
        auto def = db.tableDef(entry->name);
        if (!def.isOk()) continue;
        auto cursor = db.openCursor(*def);
        for (int n = 0; n < kMaxRowsPerTable && cursor.next(); ++n) {
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = scratchPath();
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    for (const char* password : {"", "password"}) {
        auto db = jet::Database::open(path, password);
        if (db.isOk()) readEverything(**db);
    }
    return 0;
}
