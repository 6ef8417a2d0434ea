#include "jet/write/row_rules_defaults.h"

#include <random>
#include <string>

#include "jet/expr/binder.h"
#include "jet/expr/parser.h"
#include "jet/expr/text_util.h"

namespace jet {

namespace {

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// A new replication ID, as Jet's GenGUID() gives one: random, version 4.
Value newGuid() {
    static std::random_device device;
    static std::mt19937_64 generator(device());
    GuidValue g;
    for (size_t i = 0; i < g.bytes.size(); i += 8) {
        uint64_t r = generator();
        for (size_t k = 0; k < 8; ++k) g.bytes[i + k] = static_cast<uint8_t>(r >> (8 * k));
    }
    g.bytes[7] = static_cast<uint8_t>((g.bytes[7] & 0x0F) | 0x40);  // stored low byte first: the version nibble
    g.bytes[8] = static_cast<uint8_t>((g.bytes[8] & 0x3F) | 0x80);
    return Value::guid(g);
}

}  // namespace

Result<Value> evaluateDefaultValue(std::string_view expression) {
    std::string_view text = trimmed(expression);
    if (!text.empty() && text.front() == '=') text = trimmed(text.substr(1));
    // Access's own words for the Yes/No constants.
    for (auto [word, value] : {std::pair{"Yes", true}, {"On", true}, {"No", false}, {"Off", false}})
        if (sql::equalsIgnoreCase(text, word)) return Value::boolean(value);
    if (sql::equalsIgnoreCase(text, "GenGUID()")) return newGuid();

    auto statement = sql::parseStatement("SELECT " + std::string(text));
    auto unusable = [&] {
        return Error(err::NotSupported, "既定値 '" + std::string(expression) + "' を評価できません。");
    };
    if (!statement.isOk() || statement->kind() != sql::StatementKind::Select) return unusable();
    const auto& select = std::get<sql::SelectStmt>(statement->body);
    if (select.cores.size() != 1 || select.cores[0].items.size() != 1 || !select.cores[0].from.empty())
        return unusable();
    auto value = guarded([&] {
        sql::QueryParameters noParams;
        sql::ParamRegistry registry(noParams);
        sql::ExprBinder binder(registry);
        sql::BindScope scope;
        auto bound = binder.bind(*select.cores[0].items[0].expr, scope);
        sql::ExecContext ctx;
        ctx.params = registry.resolve();
        return sql::evaluate(*bound, sql::EvalScope{}, ctx);
    });
    if (!value.isOk()) return unusable();
    return value;
}

}  // namespace jet
