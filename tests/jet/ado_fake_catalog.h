#pragma once
// A small hand-made catalog for exercising the schema rowsets without a database file.
#include <map>

#include "jet/ado/ado_errors.h"
#include "jet/ado/catalog_source.h"
#include "jet/ado/names.h"

namespace ado_test {

using namespace jet::ado;

class FakeCatalog : public CatalogSource {
public:
    std::vector<CatalogObject> objectList;
    std::vector<CatalogTable> tableList;
    std::map<std::string, std::string> queries;
    std::vector<CatalogRelationship> relationshipList;

    jet::Result<std::vector<CatalogObject>> objects() override { return objectList; }
    jet::Result<CatalogTable> table(const std::string& name) override {
        for (const auto& t : tableList)
            if (namesEqual(t.name, name)) return t;
        return jet::Error(jet::err::NoSuchTable, "no table " + name);
    }
    jet::Result<CatalogQuery> query(const std::string& name) override {
        auto it = queries.find(name);
        if (it == queries.end()) return jet::Error(jet::err::NoSuchTable, "no query " + name);
        return CatalogQuery{name, it->second};
    }
    jet::Result<std::vector<CatalogRelationship>> relationships() override { return relationshipList; }
};

inline CatalogColumn column(const std::string& name, jet::ColumnType type, int ordinal, bool nullable = true) {
    CatalogColumn c;
    c.shape.name = name;
    c.shape.type = type;
    c.shape.maxLength = type == jet::ColumnType::Text ? 50 : 0;
    c.shape.nullable = nullable;
    c.ordinal = ordinal;
    return c;
}

}  // namespace ado_test
