#pragma once
// A database's design as a Jet SQL script: CREATE TABLE and CREATE INDEX for every local table,
// ALTER TABLE … FOREIGN KEY for every enforced relationship, CREATE VIEW / CREATE PROCEDURE for
// every stored query. What Jet SQL cannot create (linked tables, relationships without integrity,
// data-definition and pass-through queries) appears as "--" comment lines, so running the script
// never runs them. `qrnl schema` prints it; the shell's .schema prints it for one object too.
#include <sstream>
#include <string>

#include "jet/catalog/database.h"

namespace qrnl {

struct JetScriptChoices {
    bool system = false;     // the system tables and queries too
    bool drop = false;       // DROP TABLE before the tables
    bool relations = true;
    std::string only;        // when set: the table or query of this name (any case) alone
};

// The statements, each ended by ";" and a blank line. A part that cannot be read is reported
// on standard error and as a "--" line, and marks the script failed.
class JetScript {
public:
    void statement(const std::string& sql);
    void failure(const std::string& what, const jet::Error& e);
    bool failed() const { return failed_; }
    void failed(bool f) { failed_ = failed_ || f; }
    std::string text() const { return out_.str(); }
    bool empty() const { return out_.view().empty(); }

private:
    std::ostringstream out_;
    bool failed_ = false;
};

void writeJetSchema(jet::Database& db, const JetScriptChoices& choices, JetScript& script);

}  // namespace qrnl
