#pragma once
// A field's value in the current row, for tests that read many fields: a missing field or a
// missing current row fails the test and reads as Null.
#include <gtest/gtest.h>

#include "jet/ado/recordset.h"

namespace adotest {

template <typename Key>
jet::Value fieldValue(const jet::ado::Recordset& rs, Key key) {
    auto field = rs.Fields().Item(key);
    if (!field.isOk()) {
        ADD_FAILURE() << "no field: " << field.error().description;
        return jet::Value();
    }
    auto value = (*field)->Value();
    if (!value.isOk()) {
        ADD_FAILURE() << "no value: " << value.error().description;
        return jet::Value();
    }
    return **value;
}

}  // namespace adotest
