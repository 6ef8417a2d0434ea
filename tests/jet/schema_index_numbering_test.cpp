// Index statements on tables that take part in relationships, on copies of Access's own files
// (Jet 4, Japanese, Jet 3): the indexes keep Access's numbering, which mdbtools pairs logical and
// real indexes by, the foreign-key entries of both sides keep naming each other, and the
// relationships still refuse and cascade as before. The file is read by `qrnl check`, Jackcess
// and mdbtools at the end.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "jet/catalog/database.h"
#include "jet/sql/definition_execute.h"
#include "support/oracles.h"
#include "qrnl_process.h"
#include "write_dml_support.h"
#include "write_rows_support.h"

namespace {

using qrnl::writetest::mdbExportDifference;
using qrnl::writetest::runCommand;
using qrnl::writetest::runQrnlCheck;

// Access's rule: the k indexes that are no foreign-key entries are numbered 0…k−1, each over the
// real index of its own number; foreign-key entries follow. Each foreign-key entry names its
// partner's entry, which names it back. Empty when every user table keeps it.
std::string numberingProblems(jet::Database& db) {
    std::map<uint32_t, jet::TableDef> tables;
    for (const jet::CatalogEntry* e : db.catalog().tables(true)) {
        auto def = db.tableDef(e->name);
        if (!def.isOk()) return e->name + ": " + def.error().description;
        tables[def->tdefPage] = *def;
    }
    std::string problems;
    for (const auto& [page, t] : tables) {
        size_t keys = 0;
        for (const auto& ix : t.logicalIndexes) keys += ix.isForeignKey() ? 0 : 1;
        for (const auto& ix : t.logicalIndexes) {
            const std::string where = t.name + " [" + ix.name + "] ";
            if (!ix.isForeignKey() && (ix.number >= int32_t(keys) || ix.realIndexNumber != ix.number))
                problems += where + "key numbered " + std::to_string(ix.number) + " over real " +
                            std::to_string(ix.realIndexNumber) + "\n";
            if (ix.isForeignKey() && ix.number < int32_t(keys)) problems += where + "foreign key among the keys\n";
            if (!ix.isForeignKey() || !ix.foreignKey) continue;
            auto partner = tables.find(ix.foreignKey->relatedTablePage);
            if (partner == tables.end()) {
                problems += where + "names no table\n";
                continue;
            }
            bool namedBack = false;
            for (const auto& other : partner->second.logicalIndexes)
                if (other.number == ix.foreignKey->relatedIndexNumber)
                    namedBack = other.foreignKey && other.foreignKey->relatedTablePage == t.tdefPage &&
                                other.foreignKey->relatedIndexNumber == ix.number;
            if (!namedBack) problems += where + "is not named back by " + partner->second.name + "\n";
        }
    }
    return problems;
}

std::string lowerAscii(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return s;
}

// The indexes of `table` mdb-schema does not list over the columns our reader gives them.
std::string unlistedByMdbtools(jet::Database& db, const std::string& path, const std::string& table) {
    auto t = db.tableDef(table);
    if (!t.isOk()) return t.error().description;
    const std::string schema = runCommand("mdb-schema -T " + qrnl_process::quoted(table) + " " +
                                          qrnl_process::quoted(path) + " postgres 2>&1");
    std::string problems;
    if (schema.find("ERROR") != std::string::npos) problems += schema;
    const std::string name = lowerAscii(t->name);
    for (const auto& ix : t->logicalIndexes) {
        if (ix.isForeignKey()) continue;
        std::string columns;
        for (const auto& c : ix.columns)
            columns += (columns.empty() ? "\"" : ", \"") + lowerAscii(t->columns[size_t(c.columnIndex)].name) + "\"";
        const std::string expected = ix.isPrimary() ? "\"" + name + "_pkey\" PRIMARY KEY (" + columns + ")"
                                                    : "\"" + name + "_" + lowerAscii(ix.name) + "_idx\" ON \"" + name +
                                                          "\" (" + columns + ")";
        if (schema.find(expected) == std::string::npos) problems += "missing: " + expected + "\n";
    }
    return problems;
}

struct Scenario {
    const char* name;
    const char* file;
    std::vector<std::string> statements;
    std::vector<std::string> listedTables;  // whose indexes mdb-schema must list with their columns
    std::string refused;                    // a row change a relationship refuses (none: "")
    std::string cascading;                  // a row change a relationship carries over
    std::string cascadeCheck;               // a query showing the cascade
    std::string cascadeResult;
};

class IndexNumbering : public ::testing::TestWithParam<Scenario> {};

TEST_P(IndexNumbering, KeepsAccessNumberingAndRelationships) {
    const Scenario& s = GetParam();
    QRNL_REQUIRE_TESTDATA(s.file);
    const std::string path = qrnl::testdata::copyToTemp(s.file);
    {
        auto db = jet::Database::open(path, "", jet::OpenMode::ReadWrite);
        ASSERT_TRUE(db.isOk()) << db.error().description;
        for (const auto& sql : s.statements) {
            auto r = jet::sql::executeChange(**db, sql);
            ASSERT_TRUE(r.isOk()) << sql << ": " << r.error().description;
        }
        EXPECT_EQ(numberingProblems(**db), "");
        if (qrnl::writetest::haveMdbTools())
            for (const auto& table : s.listedTables) EXPECT_EQ(unlistedByMdbtools(**db, path, table), "") << table;

        if (!s.refused.empty()) EXPECT_FALSE(jet::sql::executeChange(**db, s.refused).isOk()) << s.refused;
        if (!s.cascading.empty()) {
            auto cascaded = jet::sql::executeChange(**db, s.cascading);
            ASSERT_TRUE(cascaded.isOk()) << s.cascading << ": " << cascaded.error().description;
        }
    }
    if (!s.cascadeCheck.empty()) EXPECT_EQ(dmltest::query(path, s.cascadeCheck), s.cascadeResult);

    EXPECT_EQ(runQrnlCheck(path), "OK");
    EXPECT_ORACLES_ACCEPT(path);
    if (qrnl::writetest::haveMdbTools()) {
        auto db = jet::Database::open(path);
        ASSERT_TRUE(db.isOk()) << db.error().description;
        for (const auto& table : s.listedTables) EXPECT_EQ(mdbExportDifference(**db, path, table), "") << table;
    }
    std::filesystem::remove_all(std::filesystem::path(path).parent_path());
}

const char* kNorthwind = "mdb/jet4/northwind.mdb";
const char* kJapanese = "mdb/japanese/satoron_satorun_Northwind_ja.mdb";
const char* kJet3 = "mdb/jet3/indexTestV1997.mdb";

INSTANTIATE_TEST_SUITE_P(
    Files, IndexNumbering,
    ::testing::Values(
        // Orders is referenced by Order Details and refers to Customers, Employees and Shippers.
        Scenario{"NorthwindCreate", kNorthwind,
                 {"CREATE INDEX IX_A ON Orders (ShipCity)", "CREATE UNIQUE INDEX IX_B ON Shippers (CompanyName)",
                  "ALTER TABLE Orders ADD CONSTRAINT UQ_ShipName UNIQUE (ShipName, OrderID)",
                  "ALTER TABLE Orders ALTER COLUMN ShipCity TEXT(40)",
                  "CREATE INDEX IX_ShipVia ON Orders (ShipVia)"},  // on the tree of ShippersOrders
                 {"Orders", "Shippers", "Order Details", "Customers"},
                 "DELETE FROM Customers WHERE CustomerID = 'ALFKI'",
                 "DELETE FROM Orders WHERE OrderID = 10248",
                 "SELECT Count(*) FROM [Order Details] WHERE OrderID = 10248", "0"},
        // A relationship of Employees with itself, then an index on it and on its partner.
        Scenario{"NorthwindForeignKeyThenCreate", kNorthwind,
                 {"ALTER TABLE Employees ADD CONSTRAINT EmployeesReportsTo FOREIGN KEY (ReportsTo) "
                  "REFERENCES Employees (EmployeeID)",
                  "CREATE INDEX IX_Title ON Employees (Title)", "CREATE INDEX IX_Freight ON Orders (Freight)"},
                 {"Employees", "Orders"},
                 "DELETE FROM Employees WHERE EmployeeID = 2",
                 "DELETE FROM Orders WHERE OrderID = 10249",
                 "SELECT Count(*) FROM [Order Details] WHERE OrderID = 10249", "0"},
        // CustomerID's tree stays for CustomersOrders and moves behind the keys.
        Scenario{"NorthwindDropThenCreate", kNorthwind,
                 {"DROP INDEX ShippedDate ON Orders", "DROP INDEX CustomerID ON Orders",
                  "CREATE INDEX IX_ShipCountry ON Orders (ShipCountry, ShipCity)",
                  "ALTER TABLE Orders DROP CONSTRAINT EmployeesOrders", "CREATE INDEX IX_C ON Orders (ShipName)"},
                 {"Orders", "Employees", "Customers"},
                 "DELETE FROM Shippers WHERE ShipperID = 1",
                 "DELETE FROM Orders WHERE OrderID = 10250",
                 "SELECT Count(*) FROM [Order Details] WHERE OrderID = 10250", "0"},
        // 受注 is referenced by 受注明細 and refers to 社員, 運送会社 and 得意先; none cascades.
        Scenario{"JapaneseCreate", kJapanese,
                 {"CREATE INDEX 出荷先名 ON 受注 (出荷先名)"},
                 {"受注", "得意先", "社員"},
                 "DELETE FROM 社員 WHERE 社員コード = 210", "", "", ""},
        // 受注メモ refers to 受注 and is referenced by メモ明細, both with delete cascade.
        Scenario{"JapaneseForeignKeyThenCreate", kJapanese,
                 {"CREATE TABLE 受注メモ (メモ番号 LONG CONSTRAINT PK PRIMARY KEY, 受注コード LONG, 内容 TEXT(50))",
                  "ALTER TABLE 受注メモ ADD CONSTRAINT 受注受注メモ FOREIGN KEY (受注コード) REFERENCES 受注 (受注コード) "
                  "ON DELETE CASCADE",
                  "CREATE TABLE メモ明細 (明細番号 LONG PRIMARY KEY, メモ番号 LONG REFERENCES 受注メモ (メモ番号) "
                  "ON DELETE CASCADE)",
                  "INSERT INTO 受注メモ VALUES (1, 1001, 'あ')", "INSERT INTO メモ明細 VALUES (1, 1)",
                  "INSERT INTO メモ明細 VALUES (2, 1)", "CREATE INDEX 締切日 ON 受注 (締切日)",
                  "CREATE INDEX 内容 ON 受注メモ (内容)"},
                 {"受注", "受注メモ", "メモ明細", "社員"},
                 "DELETE FROM 受注 WHERE 受注コード = 1001",
                 "DELETE FROM 受注メモ WHERE メモ番号 = 1",
                 "SELECT Count(*) FROM メモ明細", "0"},
        Scenario{"JapaneseDropThenCreate", kJapanese,
                 {"DROP INDEX 受注日 ON 受注", "CREATE INDEX 受注日締切日 ON 受注 (受注日, 締切日)"},
                 {"受注"},
                 "DELETE FROM 運送会社 WHERE 運送コード = 1", "", "", ""},
        // Table1 refers to Table2 (delete cascade) and Table3; Table2 and Table3 are referenced.
        Scenario{"Jet3Create", kJet3,
                 {"CREATE INDEX DataIx ON Table1 (data)", "CREATE INDEX DataIx ON Table2 (data)"},
                 {"Table1", "Table2", "Table3"},
                 "DELETE FROM Table3 WHERE id = 11",
                 "DELETE FROM Table2 WHERE id = 0",
                 "SELECT Count(*) FROM Table1 WHERE otherfk1 = 0", "0"},
        Scenario{"Jet3ForeignKeyThenCreate", kJet3,
                 {"CREATE TABLE Table4 (id LONG PRIMARY KEY, t1 LONG)",
                  "ALTER TABLE Table4 ADD CONSTRAINT Table1Table4 FOREIGN KEY (t1) REFERENCES Table1 (id) "
                  "ON DELETE CASCADE",
                  "CREATE INDEX Other3 ON Table1 (otherfk3)",
                  "CREATE TABLE Table5 (id LONG PRIMARY KEY, t2 LONG REFERENCES Table2 (id), data TEXT(20) UNIQUE)",
                  "CREATE INDEX DataIx ON Table2 (data)"},
                 {"Table1", "Table2", "Table3", "Table4", "Table5"},
                 "DELETE FROM Table3 WHERE id = 11",
                 "DELETE FROM Table2 WHERE id = 0",
                 "SELECT Count(*) FROM Table1 WHERE otherfk1 = 0", "0"},
        Scenario{"Jet3DropThenCreate", kJet3,
                 {"DROP INDEX id ON Table1", "CREATE INDEX DataOther ON Table1 (data, otherfk3)"},
                 {"Table1", "Table2"},
                 "DELETE FROM Table3 WHERE id = 11",
                 "DELETE FROM Table2 WHERE id = 0",
                 "SELECT Count(*) FROM Table1 WHERE otherfk1 = 0", "0"},
        // Access left a gap where it dropped an index (mdbtools cannot read that); the next index
        // statement closes it.
        Scenario{"AccessGapClosed", "mdb/jet4/delColTestV2000.mdb",
                 {"CREATE INDEX DataIx ON Table1 (data)"},
                 {"Table1"}, "", "", "", ""}),
    [](const ::testing::TestParamInfo<Scenario>& info) { return std::string(info.param.name); });

}  // namespace
