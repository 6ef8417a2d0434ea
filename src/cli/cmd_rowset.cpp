// qrnl rowset FILE NAME [RESTRICTION...]: one schema rowset of a database as CSV, the way the
// desktop app receives it through OpenSchema, for scripts and for diagnosis.
#include <cstdio>
#include <iostream>
#include <map>
#include <string>

#include "cli/command.h"
#include "cli/engine_message_english.h"
#include "jet/ado/connection.h"
#include "jet/ado/value_text.h"

namespace {

using jet::ado::Schema;

const std::map<std::string, Schema>& rowsetNames() {
    static const std::map<std::string, Schema> names = {
        {"columns", Schema::Columns},
        {"constraint_column_usage", Schema::ConstraintColumnUsage},
        {"table_constraints", Schema::TableConstraints},
        {"indexes", Schema::Indexes},
        {"procedures", Schema::Procedures},
        {"tables", Schema::Tables},
        {"views", Schema::Views},
        {"foreign_keys", Schema::ForeignKeys},
    };
    return names;
}

bool schemaByName(const std::string& name, Schema& out) {
    for (const auto& [n, s] : rowsetNames()) {
        if (n == name || std::to_string(static_cast<int>(s)) == name) {
            out = s;
            return true;
        }
    }
    return false;
}

std::string csvText(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

std::string csvCell(const jet::Value& v) {
    switch (v.kind()) {
        case jet::ValueKind::Null: return "";
        case jet::ValueKind::Text: return csvText(v.asText());
        case jet::ValueKind::Boolean: return v.asBoolean() ? "1" : "0";
        case jet::ValueKind::DateTime: {
            std::string t = jet::ado::dateTimeText(v.asDateTime().days);  // yyyy/mm/dd hh:nn:ss
            for (size_t i : {size_t{4}, size_t{7}}) t[i] = '-';
            return t;
        }
        default: return jet::ado::valueText(v);
    }
}

int runRowset(const qrnl::CommandArgs& args) {
    if (args.positional.size() < 2) {
        std::cerr << "usage: qrnl rowset FILE NAME [RESTRICTION...] [--provider 4.0|3.51] [--password P]\n"
                     "NAME: ";
        for (const auto& [n, s] : rowsetNames()) std::cerr << n << "(" << static_cast<int>(s) << ") ";
        std::cerr << "\n";
        return 2;
    }
    Schema schema;
    if (!schemaByName(args.positional[1], schema)) {
        std::cerr << "qrnl: unknown rowset " << args.positional[1] << "\n";
        return 2;
    }
    std::string provider = args.option("provider", "4.0");
    if (provider != "4.0" && provider != "3.51") {
        std::cerr << "qrnl: --provider takes 4.0 or 3.51\n";
        return 2;
    }
    jet::ado::ConnectionSettings settings;
    settings.provider = provider == "3.51" ? jet::ado::Provider::Jet351 : jet::ado::Provider::Jet40;
    settings.dataSource = args.positional[0];
    settings.password = args.option("password");

    jet::ado::Connection connection;
    if (auto s = connection.Open(jet::ado::buildConnectionString(settings)); !s) {
        std::cerr << "qrnl: " << s.error().number << " " << qrnl::engineMessage(s.error()) << "\n";
        return 1;
    }
    std::vector<std::string> restrictions(args.positional.begin() + 2, args.positional.end());
    auto rowset = connection.OpenSchema(schema, restrictions);
    if (!rowset.isOk()) {
        std::cerr << "qrnl: " << rowset.error().number << " " << qrnl::engineMessage(rowset.error()) << "\n";
        return 1;
    }
    auto& rs = **rowset;
    std::string line;
    for (const auto& field : rs.Fields()) line += (line.empty() ? "" : ",") + field.Name();
    std::cout << line << "\n";
    while (!rs.IsEOF()) {
        line.clear();
        bool first = true;
        for (const auto& field : rs.Fields()) {
            auto value = field.Value();
            if (!value.isOk()) {
                std::cerr << "qrnl: " << qrnl::engineMessage(value.error()) << "\n";
                return 1;
            }
            line += (first ? "" : ",") + csvCell(**value);
            first = false;
        }
        std::cout << line << "\n";
        if (auto s = rs.MoveNext(); !s) {
            std::cerr << "qrnl: " << qrnl::engineMessage(s.error()) << "\n";
            return 1;
        }
    }
    std::cout.flush();
    return std::cout ? 0 : 1;
}

const qrnl::RegisterCommand kRowset(qrnl::Command{
    "rowset", "rowset FILE NAME [RESTRICTION...] [--provider 4.0|3.51]", {"provider"}, runRowset,
    {"スキーマ行セットを CSV で書く", "write one schema rowset as CSV"}, {}, std::vector<std::string>{}});

}  // namespace
