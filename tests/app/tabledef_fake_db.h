#pragma once
// A connection over a hand-made catalog, for definitions no test file holds (keys out of field
// order, two unique constraints, defaults, cascading deletes, views with semicolons). Every
// connection opened while the fixture lives, including the recordsets' own, sees the same catalog.
#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <regex>

#include "core/app_state.h"
#include "core_fixture.h"
#include "jet/ado/ado_errors.h"
#include "jet/ado/backend.h"
#include "jet/ado/connection.h"
#include "jet/ado/names.h"

namespace quarnel::testing {

class HandMadeCatalog : public jet::ado::CatalogSource {
public:
    std::vector<jet::ado::CatalogObject> objectList;
    std::deque<jet::ado::CatalogTable> tableList;  // a deque keeps addTable's references valid
    std::map<std::string, std::string> queries;
    std::vector<jet::ado::CatalogRelationship> relationshipList;

    jet::Result<std::vector<jet::ado::CatalogObject>> objects() override { return objectList; }
    jet::Result<jet::ado::CatalogTable> table(const std::string& name) override {
        for (const auto& t : tableList)
            if (jet::ado::namesEqual(t.name, name)) return t;
        return jet::Error(jet::err::NoSuchTable, "no table " + name);
    }
    jet::Result<jet::ado::CatalogQuery> query(const std::string& name) override {
        for (const auto& [n, sql] : queries)
            if (jet::ado::namesEqual(n, name)) return jet::ado::CatalogQuery{n, sql};
        return jet::Error(jet::err::NoSuchTable, "no query " + name);
    }
    jet::Result<std::vector<jet::ado::CatalogRelationship>> relationships() override { return relationshipList; }

    // A table with its columns in this order; `addTable` also lists it as a catalog object.
    jet::ado::CatalogTable& addTable(const std::string& name) {
        objectList.push_back({name, jet::ado::ObjectClass::Table, {}, {}, {}});
        tableList.push_back({name, {}, {}});
        return tableList.back();
    }
    void addView(const std::string& name, const std::string& sql,
                 std::vector<jet::ado::ColumnShape> columns = {}) {
        objectList.push_back({name, jet::ado::ObjectClass::View, {}, {}, {}});
        queries[name] = sql;
        viewColumns[name] = std::move(columns);
    }
    std::map<std::string, std::vector<jet::ado::ColumnShape>> viewColumns;
};

inline jet::ado::CatalogColumn makeColumn(const std::string& name, jet::ColumnType type, int32_t maxLength = 0,
                                          bool nullable = true) {
    jet::ado::CatalogColumn c;
    c.shape.name = name;
    c.shape.type = type;
    c.shape.maxLength = maxLength;
    c.shape.nullable = nullable;
    return c;
}

inline void addColumn(jet::ado::CatalogTable& t, jet::ado::CatalogColumn c) {
    c.ordinal = static_cast<int32_t>(t.columns.size()) + 1;
    t.columns.push_back(std::move(c));
}

inline void addIndex(jet::ado::CatalogTable& t, const std::string& name, std::vector<std::string> columns,
                     bool primaryKey, bool unique) {
    jet::ado::CatalogIndex index;
    index.name = name;
    for (auto& c : columns) index.columns.push_back({std::move(c), true});
    index.primaryKey = primaryKey;
    index.unique = unique || primaryKey;
    t.indexes.push_back(std::move(index));
}

// Answers "SELECT * FROM [name] WHERE ..." with the columns of a table or view and no rows.
class HandMadeBackend : public jet::ado::Backend {
public:
    explicit HandMadeBackend(HandMadeCatalog& catalog) : catalog_(catalog) {}
    bool isJet4() const override { return true; }
    jet::ado::CatalogSource& catalog() override { return catalog_; }
    jet::Result<jet::ado::QueryResult> query(const std::string& sql) override {
        static const std::regex selectAll(R"(SELECT \* FROM \[([^\]]+)\] WHERE .*)");
        std::smatch m;
        if (!std::regex_match(sql, m, selectAll)) return jet::ado::notCapable();
        jet::ado::QueryResult result;
        if (auto t = catalog_.table(m[1].str()); t.isOk()) {
            for (const auto& c : t->columns) result.columns.push_back(c.shape);
            result.baseTable = t->name;
        } else {
            auto v = catalog_.viewColumns.find(m[1].str());
            if (v == catalog_.viewColumns.end())
                return jet::Error(-2147217865, "入力テーブルまたはクエリ '" + m[1].str() + "' が見つかりません。");
            result.columns = v->second;
        }
        result.rows = std::make_unique<jet::ado::VectorRowStream>(std::vector<std::vector<jet::Value>>{});
        return result;
    }
    jet::Result<int64_t> execute(const std::string&) override { return jet::ado::notCapable(); }
    jet::Status insertRow(const std::string&, const std::vector<std::string>&, const std::vector<jet::Value>&) override {
        return jet::ado::notCapable();
    }

private:
    HandMadeCatalog& catalog_;
};

// CoreFixture connected to `catalog` through the 4.0 provider.
class HandMadeDbFixture : public CoreFixture {
protected:
    void SetUp() override {
        CoreFixture::SetUp();
        previous_ = jet::ado::installBackendOpener([this](const std::string&, const std::string&) {
            return jet::Result<std::unique_ptr<jet::ado::Backend>>(std::make_unique<HandMadeBackend>(catalog));
        });
        // A file that passes for a Jet 4 database by its first page.
        QByteArray head(0x20, '\0');
        head[1] = 1;
        head.replace(4, 15, "Standard Jet DB");
        head[0x14] = 1;
        writeAll(path("db.mdb"), head);
        state().gConnectString = "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + path("db.mdb");
        state().gAccessVersion = 2000;
        state().gConn = std::make_shared<jet::ado::Connection>();
        ASSERT_TRUE(state().gConn->Open(state().gConnectString.toStdString()));
    }
    void TearDown() override {
        state().gConn.reset();
        jet::ado::installBackendOpener(previous_);
        CoreFixture::TearDown();
    }

    HandMadeCatalog catalog;

private:
    jet::ado::BackendOpener previous_;
};

}  // namespace quarnel::testing
