// Row statements on copies of Access 97 (Jet 3) files: text in the file's code page, every
// simple column type, and relationships that cascade (indexTestV1997: Table1.otherfk1 refers to
// Table2 with cascading deletes, Table1.otherfk2 to Table3 with cascading updates).
#include <gtest/gtest.h>

#include "jet/write/row_rules_errors.h"
#include "write_dml_support.h"

namespace {

TEST(Jet3Dml, InsertUpdateDeleteEveryColumnType) {
    const char* file = "mdb/jet3/testV1997.mdb";
    QRNL_REQUIRE_TESTDATA(file);
    std::string path = qrnl::testdata::copyToTemp(file);
    auto affected = dmltest::run(path,
                                 "INSERT INTO Table1 (A, B, C, D, E, F, G, H, I) VALUES "
                                 "('Grüße', 'x', 255, -32768, 2147483647, 1.5, #2003-01-05 09:03:07#, 12.3456, True)");
    ASSERT_TRUE(affected.isOk()) << affected.error().description;
    EXPECT_EQ(*affected, 1);
    affected = dmltest::run(path, "UPDATE Table1 SET B = B & B, I = True WHERE A = 'a'");
    ASSERT_TRUE(affected.isOk()) << affected.error().description;
    EXPECT_EQ(*affected, 1);
    affected = dmltest::run(path, "DELETE FROM Table1 WHERE A = 'abcdefg'");
    ASSERT_TRUE(affected.isOk()) << affected.error().description;
    EXPECT_EQ(*affected, 1);

    EXPECT_EQ(dmltest::query(path, "SELECT A, B, C, D, E, F, G, H, I FROM Table1 ORDER BY A"),
              "a,bb,0,0,0,0,1981/12/12,0,True | Grüße,x,255,-32768,2147483647,1.5,2003/01/05 9:03:07,12.3456,True");
    std::string exported = dmltest::mdbExport(path, "Table1");
    if (!exported.empty()) {
        EXPECT_NE(exported.find("\"Grüße\",\"x\",255,-32768,2147483647,1.5"), std::string::npos) << exported;
    }

    // Text this file's code page cannot hold is refused, not stored as question marks.
    std::string before = dmltest::fileBytes(path);
    auto refused = dmltest::run(path, "INSERT INTO Table1 (A, I) VALUES ('東京', False)");
    ASSERT_FALSE(refused.isOk());
    EXPECT_TRUE(dmltest::fileBytes(path) == before);
}

TEST(Jet3Dml, RelationshipsCascadeOrRefuse) {
    const char* file = "mdb/jet3/indexTestV1997.mdb";
    QRNL_REQUIRE_TESTDATA(file);
    using jet::RuleError;
    struct Case {
        const char* statement;
        const char* error;  // a part of the refusal, or nullptr when it runs
        const char* expected;  // Table1's rows afterwards: id,otherfk1,otherfk2
    } cases[] = {
        {"DELETE FROM Table2 WHERE id = 1", nullptr, "0,0,10 | 3,2,13"},
        {"UPDATE Table3 SET id = 21 WHERE id = 11", nullptr, "0,0,10 | 1,1,21 | 2,1,21 | 3,2,13"},
        {"DELETE FROM Table3 WHERE id = 10", "Table1", nullptr},
        {"UPDATE Table2 SET id = 7 WHERE id = 2", "Table1", nullptr},
        {"INSERT INTO Table1 (id, otherfk1, otherfk2) VALUES (9, 5, 10)", "Table2", nullptr},
        {"UPDATE Table1 SET otherfk2 = 12 WHERE id = 0", nullptr, "0,0,12 | 1,1,11 | 2,1,11 | 3,2,13"},
        // A referenced table is emptied row by row, each taking its related rows along.
        {"TRUNCATE TABLE Table2", nullptr, ""},
        {"TRUNCATE TABLE Table3", "Table1", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.statement);
        std::string path = qrnl::testdata::copyToTemp(file);
        std::string before = dmltest::fileBytes(path);
        auto affected = dmltest::run(path, c.statement);
        if (c.error) {
            ASSERT_FALSE(affected.isOk());
            EXPECT_NE(affected.error().description.find(c.error), std::string::npos) << affected.error().description;
            EXPECT_TRUE(dmltest::fileBytes(path) == before);
            continue;
        }
        ASSERT_TRUE(affected.isOk()) << affected.error().description;
        EXPECT_EQ(dmltest::query(path, "SELECT id, otherfk1, otherfk2 FROM Table1 ORDER BY id"), c.expected);
        for (const char* table : {"Table1", "Table2", "Table3"}) EXPECT_EQ(dmltest::indexProblems(path, table), "") << table;
    }
}

}  // namespace
