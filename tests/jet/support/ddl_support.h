#pragma once
// Shared by the tests of statements that change a database's structure: running a statement
// that must succeed, the message of one that must be refused, and a file's bytes to show that a
// refusal left it untouched.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "jet/catalog/database.h"
#include "jet/sql/definition_execute.h"

namespace qrnl::ddltest {

inline std::string bytesOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

inline void run(jet::Database& db, const std::string& sql) {
    auto r = jet::sql::executeChange(db, sql);
    ASSERT_TRUE(r.isOk()) << sql << "\n" << (r.isOk() ? "" : r.error().description);
}

// The refusal's description, or "(accepted)" when the statement ran.
inline std::string refusal(jet::Database& db, const std::string& sql) {
    auto r = jet::sql::executeChange(db, sql);
    return r.isOk() ? "(accepted)" : r.error().description;
}

}  // namespace qrnl::ddltest
