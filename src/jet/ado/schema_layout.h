#pragma once
// The column lists and restriction columns of the OLE DB schema rowsets, with their types, so that
// every rowset of every provider has the same shape.
#include <string>
#include <vector>

#include "jet/ado/ado_types.h"
#include "jet/ado/field.h"

namespace jet::ado {

const std::vector<FieldInfo>& schemaFields(Schema schema);
// The columns that restriction positions 1, 2, … refer to.
const std::vector<std::string>& restrictionColumns(Schema schema);
bool isSupportedSchema(int32_t schema);

// One row of a schema rowset, filled by column name.
class SchemaRow {
public:
    explicit SchemaRow(Schema schema);
    SchemaRow& set(const std::string& column, Value v);
    std::vector<Value> take() { return std::move(values_); }
    const Value& get(const std::string& column) const;

private:
    const std::vector<FieldInfo>* fields_;
    std::vector<Value> values_;
};

}  // namespace jet::ado
