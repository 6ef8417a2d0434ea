#include "cli/sql_dialect.h"

#include <cmath>

#include "cli/csv_format.h"

namespace jet::csv {

std::optional<Dialect> dialectNamed(std::string_view name) {
    if (name == "access" || name == "jet") return Dialect::Access;
    if (name == "sqlite" || name == "sqlite3") return Dialect::Sqlite;
    if (name == "postgres" || name == "postgresql") return Dialect::Postgres;
    if (name == "mysql" || name == "mariadb") return Dialect::Mysql;
    return std::nullopt;
}

const char* dialectName(Dialect d) {
    switch (d) {
        case Dialect::Access: return "access";
        case Dialect::Sqlite: return "sqlite";
        case Dialect::Postgres: return "postgres";
        case Dialect::Mysql: return "mysql";
    }
    return "";
}

void appendQuotedName(std::string& out, Dialect d, std::string_view name) {
    const char open = d == Dialect::Access ? '[' : d == Dialect::Mysql ? '`' : '"';
    const char close = d == Dialect::Access ? ']' : open;
    out.push_back(open);
    for (char c : name) {
        // Jet names cannot hold "]"; the others double their closing quote.
        if (c == close && d != Dialect::Access) out.push_back(c);
        out.push_back(c);
    }
    out.push_back(close);
}

std::string quoteName(Dialect d, std::string_view name) {
    std::string out;
    appendQuotedName(out, d, name);
    return out;
}

namespace {

// Script readers (the sqlite3 and psql shells) read line by line and drop a carriage return at
// a line's end, so a CR inside a text never stands in the script as itself.
void appendTextLiteral(std::string& out, Dialect d, std::string_view text) {
    const bool hasCr = text.find('\r') != std::string_view::npos;
    if (hasCr && d == Dialect::Postgres) out.push_back('E');
    out.push_back('\'');
    for (char c : text) {
        if (c == '\r' && d != Dialect::Access) {
            if (d == Dialect::Sqlite) out += "' || char(13) || '";
            else out += "\\r";
            continue;
        }
        if (c == '\'') out.push_back('\'');
        if (c == '\\' && (d == Dialect::Mysql || (hasCr && d == Dialect::Postgres))) out.push_back('\\');
        out.push_back(c);
    }
    out.push_back('\'');
}

void appendBinaryLiteral(std::string& out, Dialect d, const Bytes& bytes) {
    switch (d) {
        case Dialect::Postgres:
            out += "'\\x";
            appendHex(out, bytes);
            out += "'::bytea";
            return;
        case Dialect::Access:
            out += "0x";
            appendHex(out, bytes);
            return;
        default:
            out += "X'";
            appendHex(out, bytes);
            out.push_back('\'');
            return;
    }
}

bool finite(const Value& v) {
    if (v.kind() == ValueKind::Double) return std::isfinite(v.asDouble());
    if (v.kind() == ValueKind::Single) return std::isfinite(v.asSingle());
    return true;
}

}  // namespace

void appendLiteral(std::string& out, Dialect d, const Value& v) {
    if (v.isNull() || !finite(v)) {
        out += "NULL";
        return;
    }
    switch (v.kind()) {
        case ValueKind::Boolean:
            if (d == Dialect::Postgres || d == Dialect::Access) out += v.asBoolean() ? "TRUE" : "FALSE";
            else out.push_back(v.asBoolean() ? '1' : '0');
            return;
        case ValueKind::Text: appendTextLiteral(out, d, v.asText()); return;
        case ValueKind::Binary: appendBinaryLiteral(out, d, v.asBinary()); return;
        case ValueKind::DateTime: {
            std::string when;
            appendDateTime(when, v.asDateTime().days);
            if (d == Dialect::Access) out += "#" + when + "#";
            else appendTextLiteral(out, d, when);
            return;
        }
        case ValueKind::Guid: {
            std::string guid;
            appendGuid(guid, v.asGuid());
            if (d == Dialect::Postgres) guid = guid.substr(1, guid.size() - 2);  // uuid takes it bare
            appendTextLiteral(out, d, guid);
            return;
        }
        default: appendField(out, v); return;  // numbers: plain decimal, as in CSV
    }
}

}  // namespace jet::csv
