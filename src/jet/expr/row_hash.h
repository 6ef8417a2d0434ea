#pragma once
// Hashing whole rows (join keys, group keys, distinct rows) with Jet's grouping equality.
#include "jet/expr/row.h"
#include "jet/expr/value_ops.h"

namespace jet::sql {

struct RowGroupHash {
    size_t operator()(const Row& r) const {
        size_t h = 0x9e3779b97f4a7c15ULL;
        for (const auto& v : r) h = (h ^ groupHash(v)) * 0x100000001b3ULL;
        return h;
    }
};

struct RowGroupEqual {
    bool operator()(const Row& a, const Row& b) const {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (!sameGroup(a[i], b[i])) return false;
        return true;
    }
};

}  // namespace jet::sql
