// Sorting, DISTINCT, grouping, TOP PERCENT, hash joins and crosstabs give the same rows, in the
// same order, whether they fit in memory or spill to temporary files.
#include <gtest/gtest.h>

#include "jet/sql/spill.h"
#include "sql_query_fixture.h"

namespace {

using sqltest::L;
using sqltest::T;

// Restores the process-wide limits however the test ends.
class LowSpillLimits {
public:
    // A join spills its build side as soon as that holds a row, whichever side it is.
    LowSpillLimits(size_t bytes, size_t hashGroups) : saved_(jet::sql::spillLimits()) {
        // spillLimits() returns a process-wide reference. saved_ copied it before this assignment
        // replaces it.
        jet::sql::spillLimits() = {bytes, hashGroups, bytes, 1};
    }
    ~LowSpillLimits() { jet::sql::spillLimits() = saved_; }

private:
    // The limits in force at construction, which the destructor writes back.
    jet::sql::SpillLimits saved_;
};

// Words repeat in several letter cases, with Nulls and every kind of value the spill file stores.
struct Ledger {
    jet::sql::MemoryCatalog catalog;
    Ledger() {
        using jet::ColumnType;
        auto t = catalog.addTable("Ledger", {{"ID", ColumnType::Long}, {"Word", ColumnType::Text, 20},
                                             {"Amount", ColumnType::Currency}, {"Ratio", ColumnType::Double},
                                             {"Day", ColumnType::DateTime}, {"Flag", ColumnType::Boolean},
                                             {"Raw", ColumnType::Binary, 4}});
        const char* words[] = {"apple", "Apple", "APPLE", "pear", "Pear", "梨", "", "fig"};
        // Worked words: (i * 7) % 8 visits all eight words, since 7 and 8 share no factor; i = 1
        // gives fig and i = 2 gives the empty text. Every eleventh row, starting at i = 0, gets
        // Null instead.
        for (int i = 0; i < 3000; ++i) {
            jet::Value word = i % 11 == 0 ? jet::Value() : T(words[(i * 7) % 8]);
            // For example, i = 30 gives an Amount of currency(11000). Ratio steps by 0.25 from 0
            // to 3, Day takes 17 values, and Raw holds the low and high bytes of i.
            t->addRow({L(i), word, jet::Value::currency((i * 37 % 1000) * 100), jet::Value::dbl((i % 13) / 4.0),
                       jet::Value::dateTime(40000 + i % 17), jet::Value::boolean(i % 3 == 0),
                       jet::Value::binary({uint8_t(i), uint8_t(i >> 8)})});
        }
        // Labels for the words, one word labelled twice, one never, one label without a word.
        auto kinds = catalog.addTable("Kinds", {{"Word", ColumnType::Text, 20}, {"Label", ColumnType::Text, 20},
                                                {"Ceiling", ColumnType::Currency}});
        const char* labelled[][2] = {{"apple", "fruit"}, {"PEAR", "fruit"}, {"梨", "和"}, {"pear", "green"},
                                     {"", "blank"}, {nullptr, "none"}, {"plum", "missing"}};
        // Ceiling grows by 150000 per row, from 150000 on the first label to 1050000 on the
        // seventh.
        int n = 0;
        for (const auto& k : labelled)
            kinds->addRow({k[0] ? T(k[0]) : jet::Value(), T(k[1]), jet::Value::currency(++n * 150000)});
    }
};

TEST(SqlSpill, SpilledResultsMatchInMemoryResults) {
    const char* queries[] = {
        "SELECT ID, Word, Amount FROM Ledger ORDER BY Word, Amount DESC",
        "SELECT * FROM Ledger ORDER BY Day, Ratio",
        "SELECT DISTINCT Word, Flag FROM Ledger",
        "SELECT Word, Count(*) AS n, Sum(Amount) AS s, First(ID) AS f, Last(ID) AS l, Avg(Ratio) AS a FROM Ledger GROUP BY Word",
        "SELECT ID, Count(*) AS n FROM Ledger GROUP BY ID HAVING ID Mod 500 = 0",
        "SELECT TOP 1 PERCENT ID, Amount FROM Ledger ORDER BY Amount DESC",
        "SELECT TOP 2 PERCENT ID FROM Ledger",
        "SELECT Word FROM Ledger WHERE ID < 50 UNION SELECT Word FROM Ledger WHERE ID > 2950",
        "SELECT l.ID, k.Label FROM Ledger AS l INNER JOIN Kinds AS k ON l.Word = k.Word",
        "SELECT l.ID, l.Word, k.Label FROM Ledger AS l LEFT JOIN Kinds AS k ON l.Word = k.Word AND l.Amount > k.Ceiling",
        "SELECT k.Label, l.ID FROM Kinds AS k RIGHT JOIN Ledger AS l ON k.Word = l.Word WHERE l.ID Mod 7 = 0",
        "SELECT k.Label, l.ID, l.Amount FROM Kinds AS k LEFT JOIN Ledger AS l ON k.Word = l.Word AND k.Ceiling > l.Amount",
        "SELECT a.ID, b.ID FROM Ledger AS a INNER JOIN Ledger AS b ON a.ID = b.ID * 3",
        "TRANSFORM Count(*) SELECT Word, Sum(Amount) AS Total FROM Ledger GROUP BY Word PIVOT Flag",
        "TRANSFORM Sum(Amount) SELECT ID Mod 50 AS Bucket FROM Ledger GROUP BY ID Mod 50 PIVOT Day",
        "TRANSFORM First(ID) SELECT Day, Word FROM Ledger GROUP BY Day, Word ORDER BY Word DESC PIVOT Ratio IN (0, 1.5, 9)",
        "TRANSFORM Max(Amount) SELECT Ratio FROM Ledger GROUP BY Ratio, Flag ORDER BY Ratio PIVOT Flag",
    };
    Ledger ledger;
    for (const char* sql : queries) {
        // Join queries first confirm that the plan uses a hash join, so the run under low limits
        // goes through the hash join.
        if (std::string(sql).find(" JOIN ") != std::string::npos) {
            auto cursor = jet::sql::openQuery(ledger.catalog, sql);
            ASSERT_TRUE(cursor.isOk()) << sql;
            EXPECT_NE((*cursor)->planOutline().find("HashJoin"), std::string::npos) << sql;
        }
        // The reference result comes from the limits in force before the guard, and it must not be
        // an error.
        std::string inMemory = sqltest::run(ledger.catalog, sql);
        ASSERT_EQ(inMemory.find("ERROR"), std::string::npos) << sql << "\n" << inMemory;
        // The guard lasts one loop pass, so the next query's reference run is again under the
        // normal limits.
        LowSpillLimits low(4096, 3);
        EXPECT_EQ(sqltest::run(ledger.catalog, sql), inMemory) << sql;
    }
}

TEST(SqlSpill, ExternalSortIsStableAcrossRuns) {
    // 512 bytes forces the sorter to write several runs, which is checked below.
    LowSpillLimits low(512, 3);
    // The comparator looks only at column 0. Rows with the same key are ties, which a stable sort
    // leaves in the order they were added.
    jet::sql::ExternalSorter sorter([](const jet::sql::Row& a, const jet::sql::Row& b) {
        return a[0].asLong() < b[0].asLong();
    });
    // Keys cycle from 0 to 6, and column 1 records the order of adding. Column 2 alternates
    // between odd and empty text and column 3 is Null, so both have to come back through the run
    // files.
    for (int i = 0; i < 1000; ++i) sorter.add({L(i % 7), L(i), T(i % 2 ? "odd" : ""), jet::Value()});
    EXPECT_GT(sorter.runsWritten(), 2u);
    auto rows = sorter.finish();
    jet::sql::Row row, previous;
    size_t count = 0;
    while (rows->next(row)) {
        ASSERT_EQ(row.size(), 4u);
        if (count > 0) {
            ASSERT_LE(previous[0].asLong(), row[0].asLong());
            if (previous[0].asLong() == row[0].asLong()) {
                // Within equal keys column 1 must rise, which holds only if merging the runs kept
                // the order of adding.
                ASSERT_LT(previous[1].asLong(), row[1].asLong());
            }
        }
        EXPECT_EQ(row[2].asText(), row[1].asLong() % 2 ? "odd" : "");
        EXPECT_TRUE(row[3].isNull());
        previous = row;
        ++count;
    }
    EXPECT_EQ(count, 1000u);
}

}  // namespace
