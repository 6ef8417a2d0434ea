#pragma once
// Parameters of a statement: the values a caller supplies, and the slots the statement's
// expressions read them from — declared (PARAMETERS), named by use, or '?'.
#include <string>
#include <utility>
#include <vector>

#include "jet/common/value.h"
#include "jet/expr/ast.h"

namespace jet::sql {

struct QueryParameters {
    std::vector<std::pair<std::string, Value>> named;  // by name, compared without regard to case
    std::vector<Value> positional;                     // for '?' markers, in order
};

class ParamRegistry {
public:
    explicit ParamRegistry(const QueryParameters& supplied) : supplied_(supplied) {}
    void declare(const std::vector<ParamDecl>& decls);
    size_t slotForName(const std::string& name);
    size_t slotForOrdinal(int ordinal);
    // The value of every slot; a slot nobody supplied is the provider's missing-parameter error.
    std::vector<Value> resolve() const;

private:
    struct Slot {
        std::string name;  // empty for '?'
        int ordinal = -1;
    };
    const QueryParameters& supplied_;
    std::vector<ParamDecl> declared_;
    std::vector<Slot> slots_;
};

}  // namespace jet::sql
