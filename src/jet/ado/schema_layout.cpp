#include "jet/ado/schema_layout.h"

#include <map>
#include <stdexcept>

namespace jet::ado {
namespace {

struct Col {
    const char* name;
    DataType type;
    int32_t size;
};

constexpr int32_t kNameSize = 64;     // Jet names are at most 64 characters
constexpr int32_t kTextSize = 255;
constexpr int32_t kLongText = 536870910;

constexpr Col W(const char* n) { return {n, DataType::VarWChar, kNameSize}; }
constexpr Col Text(const char* n) { return {n, DataType::VarWChar, kTextSize}; }
constexpr Col Memo(const char* n) { return {n, DataType::LongVarWChar, kLongText}; }
constexpr Col Bool(const char* n) { return {n, DataType::Boolean, 2}; }
constexpr Col Guid(const char* n) { return {n, DataType::GUID, 16}; }
constexpr Col UI4(const char* n) { return {n, DataType::UnsignedInt, 4}; }
constexpr Col I4(const char* n) { return {n, DataType::Integer, 4}; }
constexpr Col UI2(const char* n) { return {n, static_cast<DataType>(18), 2}; }  // adUnsignedSmallInt
constexpr Col I2(const char* n) { return {n, DataType::SmallInt, 2}; }
constexpr Col Date(const char* n) { return {n, DataType::Date, 8}; }

std::vector<FieldInfo> build(std::initializer_list<Col> cols) {
    std::vector<FieldInfo> out;
    for (const Col& c : cols) {
        FieldInfo f;
        f.name = c.name;
        f.type = c.type;
        f.definedSize = c.size;
        f.attributes = fieldattr::IsNullable | fieldattr::MayBeNull;
        if (c.type == DataType::LongVarWChar) f.attributes |= fieldattr::Long | fieldattr::MayDefer;
        else if (c.type != DataType::VarWChar) f.attributes |= fieldattr::Fixed;
        out.push_back(std::move(f));
    }
    return out;
}

struct Layout {
    std::vector<FieldInfo> fields;
    std::vector<std::string> restrictions;
};

const std::map<Schema, Layout>& layouts() {
    static const std::map<Schema, Layout> all = {
        {Schema::Columns,
         {build({W("TABLE_CATALOG"), W("TABLE_SCHEMA"), W("TABLE_NAME"), W("COLUMN_NAME"), Guid("COLUMN_GUID"),
                 UI4("COLUMN_PROPID"), UI4("ORDINAL_POSITION"), Bool("COLUMN_HASDEFAULT"), Text("COLUMN_DEFAULT"),
                 UI4("COLUMN_FLAGS"), Bool("IS_NULLABLE"), UI2("DATA_TYPE"), Guid("TYPE_GUID"),
                 UI4("CHARACTER_MAXIMUM_LENGTH"), UI4("CHARACTER_OCTET_LENGTH"), UI2("NUMERIC_PRECISION"),
                 I2("NUMERIC_SCALE"), UI4("DATETIME_PRECISION"), W("CHARACTER_SET_CATALOG"),
                 W("CHARACTER_SET_SCHEMA"), W("CHARACTER_SET_NAME"), W("COLLATION_CATALOG"), W("COLLATION_SCHEMA"),
                 W("COLLATION_NAME"), W("DOMAIN_CATALOG"), W("DOMAIN_SCHEMA"), W("DOMAIN_NAME"), Text("DESCRIPTION")}),
          {"TABLE_CATALOG", "TABLE_SCHEMA", "TABLE_NAME", "COLUMN_NAME"}}},
        {Schema::ConstraintColumnUsage,
         {build({W("TABLE_CATALOG"), W("TABLE_SCHEMA"), W("TABLE_NAME"), W("COLUMN_NAME"), Guid("COLUMN_GUID"),
                 UI4("COLUMN_PROPID"), W("CONSTRAINT_CATALOG"), W("CONSTRAINT_SCHEMA"), W("CONSTRAINT_NAME")}),
          {"TABLE_CATALOG", "TABLE_SCHEMA", "TABLE_NAME", "COLUMN_NAME", "CONSTRAINT_CATALOG", "CONSTRAINT_SCHEMA",
           "CONSTRAINT_NAME"}}},
        {Schema::TableConstraints,
         {build({W("CONSTRAINT_CATALOG"), W("CONSTRAINT_SCHEMA"), W("CONSTRAINT_NAME"), W("TABLE_CATALOG"),
                 W("TABLE_SCHEMA"), W("TABLE_NAME"), W("CONSTRAINT_TYPE"), Bool("IS_DEFERRABLE"),
                 Bool("INITIALLY_DEFERRED"), Text("DESCRIPTION")}),
          {"CONSTRAINT_CATALOG", "CONSTRAINT_SCHEMA", "CONSTRAINT_NAME", "TABLE_CATALOG", "TABLE_SCHEMA",
           "TABLE_NAME", "CONSTRAINT_TYPE"}}},
        {Schema::Indexes,
         {build({W("TABLE_CATALOG"), W("TABLE_SCHEMA"), W("TABLE_NAME"), W("INDEX_CATALOG"), W("INDEX_SCHEMA"),
                 W("INDEX_NAME"), Bool("PRIMARY_KEY"), Bool("UNIQUE"), Bool("CLUSTERED"), UI2("TYPE"),
                 I4("FILL_FACTOR"), I4("INITIAL_SIZE"), I4("NULLS"), Bool("SORT_BOOKMARKS"), Bool("AUTO_UPDATE"),
                 I4("NULL_COLLATION"), UI4("ORDINAL_POSITION"), W("COLUMN_NAME"), Guid("COLUMN_GUID"),
                 UI4("COLUMN_PROPID"), I2("COLLATION"), UI4("CARDINALITY"), I4("PAGES"), Text("FILTER_CONDITION"),
                 Bool("INTEGRATED")}),
          {"TABLE_CATALOG", "TABLE_SCHEMA", "INDEX_NAME", "TYPE", "TABLE_NAME"}}},
        {Schema::Procedures,
         {build({W("PROCEDURE_CATALOG"), W("PROCEDURE_SCHEMA"), W("PROCEDURE_NAME"), I2("PROCEDURE_TYPE"),
                 Memo("PROCEDURE_DEFINITION"), Text("DESCRIPTION"), Date("DATE_CREATED"), Date("DATE_MODIFIED")}),
          {"PROCEDURE_CATALOG", "PROCEDURE_SCHEMA", "PROCEDURE_NAME", "PROCEDURE_TYPE"}}},
        {Schema::Tables,
         {build({W("TABLE_CATALOG"), W("TABLE_SCHEMA"), W("TABLE_NAME"), W("TABLE_TYPE"), Guid("TABLE_GUID"),
                 Text("DESCRIPTION"), UI4("TABLE_PROPID"), Date("DATE_CREATED"), Date("DATE_MODIFIED")}),
          {"TABLE_CATALOG", "TABLE_SCHEMA", "TABLE_NAME", "TABLE_TYPE"}}},
        {Schema::Views,
         {build({W("TABLE_CATALOG"), W("TABLE_SCHEMA"), W("TABLE_NAME"), Memo("VIEW_DEFINITION"),
                 Bool("CHECK_OPTION"), Bool("IS_UPDATABLE"), Text("DESCRIPTION"), Date("DATE_CREATED"),
                 Date("DATE_MODIFIED")}),
          {"TABLE_CATALOG", "TABLE_SCHEMA", "TABLE_NAME"}}},
        {Schema::ForeignKeys,
         {build({W("PK_TABLE_CATALOG"), W("PK_TABLE_SCHEMA"), W("PK_TABLE_NAME"), W("PK_COLUMN_NAME"),
                 Guid("PK_COLUMN_GUID"), UI4("PK_COLUMN_PROPID"), W("FK_TABLE_CATALOG"), W("FK_TABLE_SCHEMA"),
                 W("FK_TABLE_NAME"), W("FK_COLUMN_NAME"), Guid("FK_COLUMN_GUID"), UI4("FK_COLUMN_PROPID"),
                 UI4("ORDINAL"), W("UPDATE_RULE"), W("DELETE_RULE"), W("PK_NAME"), W("FK_NAME"),
                 I2("DEFERRABILITY")}),
          {"PK_TABLE_CATALOG", "PK_TABLE_SCHEMA", "PK_TABLE_NAME", "FK_TABLE_CATALOG", "FK_TABLE_SCHEMA",
           "FK_TABLE_NAME"}}},
    };
    return all;
}

}  // namespace

const std::vector<FieldInfo>& schemaFields(Schema schema) { return layouts().at(schema).fields; }

const std::vector<std::string>& restrictionColumns(Schema schema) { return layouts().at(schema).restrictions; }

bool isSupportedSchema(int32_t schema) { return layouts().count(static_cast<Schema>(schema)) != 0; }

SchemaRow::SchemaRow(Schema schema) : fields_(&schemaFields(schema)), values_(fields_->size()) {}

SchemaRow& SchemaRow::set(const std::string& column, Value v) {
    for (size_t i = 0; i < fields_->size(); ++i) {
        if ((*fields_)[i].name == column) {
            values_[i] = std::move(v);
            return *this;
        }
    }
    throw std::logic_error("schema rowset has no column " + column);
}

const Value& SchemaRow::get(const std::string& column) const {
    for (size_t i = 0; i < fields_->size(); ++i)
        if ((*fields_)[i].name == column) return values_[i];
    throw std::logic_error("schema rowset has no column " + column);
}

}  // namespace jet::ado
