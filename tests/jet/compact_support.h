#pragma once
// What compaction must keep, as the command line shows it: `qrnl schema` and the export of every
// table, for comparing a database before and after.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "qrnl_process.h"

namespace qrnl::compacttest {

inline std::string passwordOption(const std::string& password) {
    return password.empty() ? "" : " --password " + qrnl_process::quoted(password);
}

// The schema script, then each table's name and CSV export; a failing command shows its message.
inline std::string databaseImage(const std::string& path, const std::string& password = "") {
    const std::string file = qrnl_process::quoted(path) + passwordOption(password);
    auto schema = qrnl_process::run("schema " + file);
    std::string image = "status " + std::to_string(schema.status) + "\n" + schema.out;
    std::istringstream tables(qrnl_process::run("tables " + file).out);
    for (std::string table; std::getline(tables, table);) {
        auto rows = qrnl_process::run("export " + file + " " + qrnl_process::quoted(table));
        image += "== " + table + " (" + std::to_string(rows.status) + ")\n" + rows.out;
    }
    return image;
}

inline std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace qrnl::compacttest
