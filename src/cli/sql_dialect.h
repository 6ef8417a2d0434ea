#pragma once
// What differs between the SQL of the databases qrnl writes scripts for: how a name is quoted and
// how a value is written as a literal. Column types and keys are mapped in schema_dialect.h.
#include <optional>
#include <string>
#include <string_view>

#include "jet/common/value.h"

namespace jet::csv {

enum class Dialect { Access, Sqlite, Postgres, Mysql };

std::optional<Dialect> dialectNamed(std::string_view name);  // access, sqlite, postgres, mysql
const char* dialectName(Dialect d);

// [name] for Access, "name" for SQLite and PostgreSQL, `name` for MySQL; the closing quote
// doubled inside.
std::string quoteName(Dialect d, std::string_view name);
void appendQuotedName(std::string& out, Dialect d, std::string_view name);

// A value as a literal of the dialect: 'text' with quotes doubled (and backslashes doubled for
// MySQL; a carriage return as char(13), E'\r' or '\r', since the shells that read scripts drop
// it at a line's end), dates as the dialect reads them, binary data as a hexadecimal literal,
// NULL for NULL and for numbers the target cannot hold (NaN, infinities).
void appendLiteral(std::string& out, Dialect d, const Value& v);

}  // namespace jet::csv
