#pragma once
// A stored select query's Jet SQL in the SQL of SQLite, PostgreSQL or MySQL, where it translates
// word for word: names quoted the target's way (bare names too, so PostgreSQL keeps their case),
// "text" and #dates# as literals, ANSI-89 LIKE wildcards, & as ||, TOP n as LIMIT n, True and
// False, and the functions both sides know. Anything else (IIf, CCur, Format, parameters, !, …)
// is refused with the reason, for the report of what did not carry over.
#include <set>
#include <string>

#include "cli/sql_dialect.h"
#include "jet/common/error.h"

namespace qrnl {

jet::Result<std::string> translateView(const std::string& jetSql, jet::csv::Dialect dialect);

// The names a query's text refers to (bare or bracketed words), lower-cased, for ordering views
// after the views they read.
std::set<std::string> namesUsed(const std::string& jetSql);

}  // namespace qrnl
