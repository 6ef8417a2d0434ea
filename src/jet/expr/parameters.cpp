#include "jet/expr/parameters.h"

#include "jet/expr/conversions.h"
#include "jet/expr/sql_errors.h"
#include "jet/expr/text_util.h"

namespace jet::sql {

namespace {

// Parameter names match whatever way they were written: [Forms]![F]![x], Forms!F!x, Forms.F.x.
bool sameParamName(std::string_view a, std::string_view b) {
    auto normal = [](std::string_view s) {
        std::string out;
        for (char c : s) {
            if (c == '[' || c == ']') continue;
            out.push_back(c == '!' ? '.' : c);
        }
        return out;
    };
    return equalsIgnoreCase(normal(a), normal(b));
}

}  // namespace

void ParamRegistry::declare(const std::vector<ParamDecl>& decls) {
    declared_.insert(declared_.end(), decls.begin(), decls.end());
}

size_t ParamRegistry::slotForName(const std::string& name) {
    for (size_t i = 0; i < slots_.size(); ++i)
        if (slots_[i].ordinal < 0 && sameParamName(slots_[i].name, name)) return i;
    slots_.push_back({name, -1});
    return slots_.size() - 1;
}

size_t ParamRegistry::slotForOrdinal(int ordinal) {
    for (size_t i = 0; i < slots_.size(); ++i)
        if (slots_[i].ordinal == ordinal) return i;
    slots_.push_back({"", ordinal});
    return slots_.size() - 1;
}

namespace {

std::optional<ValueKind> declaredKind(const std::string& typeName) {
    static const std::pair<const char*, ValueKind> kinds[] = {
        {"TEXT", ValueKind::Text}, {"VARCHAR", ValueKind::Text}, {"CHAR", ValueKind::Text}, {"MEMO", ValueKind::Text},
        {"LONGTEXT", ValueKind::Text}, {"STRING", ValueKind::Text}, {"BYTE", ValueKind::Byte},
        {"SHORT", ValueKind::Integer}, {"SMALLINT", ValueKind::Integer}, {"INTEGER", ValueKind::Long},
        {"LONG", ValueKind::Long}, {"INT", ValueKind::Long}, {"SINGLE", ValueKind::Single}, {"REAL", ValueKind::Single},
        {"DOUBLE", ValueKind::Double}, {"FLOAT", ValueKind::Double}, {"IEEEDOUBLE", ValueKind::Double},
        {"CURRENCY", ValueKind::Currency}, {"MONEY", ValueKind::Currency}, {"DATETIME", ValueKind::DateTime},
        {"DATE", ValueKind::DateTime}, {"TIME", ValueKind::DateTime}, {"BIT", ValueKind::Boolean},
        {"YESNO", ValueKind::Boolean}, {"BOOLEAN", ValueKind::Boolean}, {"LOGICAL", ValueKind::Boolean},
    };
    for (const auto& [name, kind] : kinds)
        if (equalsIgnoreCase(typeName, name)) return kind;
    return std::nullopt;
}

}  // namespace

std::vector<Value> ParamRegistry::resolve() const {
    std::vector<Value> values;
    size_t missing = 0;
    for (const auto& slot : slots_) {
        std::optional<Value> v;
        if (slot.ordinal >= 0) {
            if (static_cast<size_t>(slot.ordinal) < supplied_.positional.size()) v = supplied_.positional[slot.ordinal];
        } else {
            for (const auto& [name, value] : supplied_.named)
                if (sameParamName(name, slot.name)) v = value;
            // A declared parameter takes its declared type, as the provider converts it.
            if (v && !v->isNull())
                for (const auto& d : declared_)
                    if (sameParamName(d.name, slot.name))
                        if (auto kind = declaredKind(d.typeName)) v = convertTo(*v, *kind);
        }
        if (!v) {
            ++missing;
            v = Value();
        }
        values.push_back(std::move(*v));
    }
    if (missing) raise(missingParameterError(missing));
    return values;
}

}  // namespace jet::sql
