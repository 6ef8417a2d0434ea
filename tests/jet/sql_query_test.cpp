/*
 * Runs SQL text against the catalog of a sqltest::Shop through run and compares the returned text.
 * The expectations show that text as a comma-separated header line, then one line per row, with
 * NULL spelled out. expectAll checks each case for exact equality. The error test checks only that
 * the expected message appears somewhere in the output, since errors come back as text starting
 * with ERROR instead of being thrown.
 */
#include <gtest/gtest.h>

#include "jet/expr/sql_errors.h"
#include "sql_query_fixture.h"

namespace {

using sqltest::run;

// One query and the exact text run must return; the whole string is compared, so column names,
// their order and row separators all matter.
struct QueryCase {
    const char* sql;
    const char* expected;  // header, then rows
};

// Builds one Shop per call, so every case in the list reads the same catalog; a failing case is
// reported with its SQL and the loop goes on.
void expectAll(const std::vector<QueryCase>& cases) {
    sqltest::Shop shop;
    for (const auto& c : cases) EXPECT_EQ(run(shop.catalog, c.sql), c.expected) << c.sql;
}

// Text compares without regard to case, so 'TOKYO' finds rows 1 and 3, and <> 'tokyo' also skips
// row 4's Null city. City = Null matches nothing, and only Is Null finds it. Unnamed columns
// become Expr1000, Expr1001, & joins 'a' with Null as 'a', and the alias big works in WHERE, so ID
// * 10 > 30 keeps 40 and 50.
TEST(SqlQuery, FiltersAndTextComparisons) {
    expectAll({
        {"SELECT Name FROM Customers WHERE ID = 3", "Name\n山田"},
        {"SELECT ID FROM Customers WHERE City = 'TOKYO' ORDER BY ID", "ID\n1\n3"},
        {"SELECT ID FROM Customers WHERE Name = ''", "ID\n4"},
        {"SELECT ID FROM Customers WHERE City Is Null", "ID\n4"},
        {"SELECT ID FROM Customers WHERE City <> 'tokyo' ORDER BY ID", "ID\n2\n5"},
        {"SELECT ID FROM Customers WHERE ID IN (1, 3, 7) OR Name LIKE 'c%' ORDER BY ID", "ID\n1\n3\n5"},
        {"SELECT ID FROM Customers WHERE Name LIKE '[ab]%' ORDER BY ID", "ID\n1\n2"},
        {"SELECT ID FROM Customers WHERE Name NOT LIKE '%a%' ORDER BY ID", "ID\n2\n3\n4"},
        {"SELECT ID FROM Customers WHERE ID BETWEEN 2 AND 4 AND NOT ID = 3", "ID\n2\n4"},
        {"SELECT ID FROM Customers WHERE ID NOT BETWEEN 2 AND 4 ORDER BY ID", "ID\n1\n5"},
        {"SELECT ID FROM Customers WHERE Since >= #1/1/2020# ORDER BY ID", "ID\n1\n5"},
        {"SELECT ID FROM Customers WHERE Since < #12/31/2019 23:59:59# ORDER BY ID", "ID\n4"},
        {"SELECT ID FROM Customers WHERE City = Null", "ID"},
        {"SELECT ID FROM Customers WHERE 1 = 0", "ID"},
        {"SELECT 1 + 1, 'a' & Null", "Expr1000,Expr1001\n2,a"},
        {"SELECT ID * 10 AS big FROM Customers WHERE big > 30 ORDER BY big DESC", "big\n50\n40"},
    });
}

// Text sorts without regard to case with Null first, so Osaka and osaka tie and ID decides their
// order. TOP keeps ties at the cut, so TOP 1 by City returns both spellings. TOP 50 PERCENT of
// five rows keeps three, 2.5 rounded up. DISTINCT and UNION fold the two spellings into one row,
// while UNION ALL keeps every input row.
TEST(SqlQuery, OrderingTopAndDistinct) {
    expectAll({
        {"SELECT City FROM Customers WHERE City Is Not Null ORDER BY City, ID", "City\nOsaka\nosaka\nTokyo\nTokyo"},
        {"SELECT ID FROM Customers ORDER BY City, ID", "ID\n4\n2\n5\n1\n3"},
        {"SELECT ID, Name FROM Customers ORDER BY 2 DESC", "ID,Name\n3,山田\n5,Carol\n2,bob\n1,Alice\n4,"},
        {"SELECT TOP 2 ID FROM Customers ORDER BY ID DESC", "ID\n5\n4"},
        {"SELECT TOP 1 City FROM Customers WHERE City Is Not Null ORDER BY City", "City\nOsaka\nosaka"},
        {"SELECT TOP 50 PERCENT ID FROM Customers ORDER BY ID", "ID\n1\n2\n3"},
        {"SELECT TOP 0 ID FROM Customers", "ID"},
        {"SELECT DISTINCT City FROM Customers", "City\nNULL\nOsaka\nTokyo"},
        {"SELECT DISTINCT City FROM Customers ORDER BY City DESC", "City\nTokyo\nOsaka\nNULL"},
        {"SELECT City FROM Customers WHERE ID < 3 UNION SELECT City FROM Customers WHERE ID > 3",
         "City\nNULL\nOsaka\nTokyo"},
        {"SELECT ID FROM Customers WHERE ID < 2 UNION ALL SELECT OrderID FROM Orders WHERE OrderID > 13 ORDER BY 1 DESC",
         "ID\n14\n1"},
    });
}

// Sum and Count(column) skip nulls, so CustID 3, whose only Amount is Null, gets Sum NULL and
// Count 0 while Count(*) counts 1. Worked example: the five Qty values add to 12, so Avg is 2.4;
// their squares add to 40, and 40 / 5 - 2.4² gives VarP 2.24.
TEST(SqlQuery, GroupingAndAggregates) {
    expectAll({
        {"SELECT Count(*) FROM Orders", "Expr1000\n5"},
        {"SELECT CustID, Count(*) AS n, Sum(Amount) AS s, Count(Amount) AS c FROM Orders GROUP BY CustID",
         "CustID,n,s,c\n1,2,150.5,2\n2,1,75,1\n3,1,NULL,0\n9,1,10,1"},
        {"SELECT CustID FROM Orders GROUP BY CustID HAVING Count(*) > 1", "CustID\n1"},
        {"SELECT Count(*), Sum(Qty) FROM Orders WHERE 1 = 0", "Expr1000,Expr1001\n0,NULL"},
        {"SELECT Min(Name), Max(Name), First(Name), Last(Name) FROM Customers WHERE ID <= 3",
         "Expr1000,Expr1001,Expr1002,Expr1003\nAlice,山田,Alice,山田"},
        {"SELECT City, Count(*) AS n FROM Customers GROUP BY City ORDER BY Count(*) DESC, City",
         "City,n\nOsaka,2\nTokyo,2\nNULL,1"},
        {"SELECT Avg(Qty) AS a, VarP(Qty) AS v FROM Orders", "a,v\n2.4,2.24"},
        {"SELECT Qty Mod 2 AS odd, Count(*) AS n FROM Orders GROUP BY Qty Mod 2", "odd,n\n0,1\n1,4"},
    });
}

// LEFT and RIGHT joins pad the unmatched side with NULL. A condition inside ON limits only the
// joined side: customer 1 keeps order 10 but loses order 11, whose Qty is 1. Clashing column names
// keep their prefixes, as in a.ID,b.ID. A comma join without WHERE pairs every row, 5 × 5 = 25.
TEST(SqlQuery, Joins) {
    expectAll({
        {"SELECT c.Name, o.OrderID FROM Customers AS c INNER JOIN Orders AS o ON c.ID = o.CustID ORDER BY o.OrderID",
         "Name,OrderID\nAlice,10\nAlice,11\nbob,12\n山田,13"},
        {"SELECT c.ID, o.OrderID FROM Customers c LEFT JOIN Orders o ON c.ID = o.CustID ORDER BY c.ID, o.OrderID",
         "ID,OrderID\n1,10\n1,11\n2,12\n3,13\n4,NULL\n5,NULL"},
        {"SELECT c.ID, o.OrderID FROM Customers c RIGHT JOIN Orders o ON c.ID = o.CustID ORDER BY o.OrderID",
         "ID,OrderID\n1,10\n1,11\n2,12\n3,13\nNULL,14"},
        {"SELECT c.ID, o.OrderID FROM Customers c LEFT JOIN Orders o ON (c.ID = o.CustID AND o.Qty > 1) "
         "WHERE c.ID < 3 ORDER BY c.ID",
         "ID,OrderID\n1,10\n2,12"},
        {"SELECT Name, OrderID FROM Customers, Orders WHERE Customers.ID = Orders.CustID AND Qty > 2 ORDER BY OrderID",
         "Name,OrderID\nbob,12\n山田,13"},
        {"SELECT a.ID, b.ID FROM Customers a INNER JOIN Customers b ON a.ID = b.ID WHERE a.ID = 1", "a.ID,b.ID\n1,1"},
        {"SELECT c.Name, o.OrderID FROM (Customers c INNER JOIN Orders o ON c.ID = o.CustID) "
         "INNER JOIN Customers c2 ON o.CustID = c2.ID WHERE c2.City = 'osaka'",
         "Name,OrderID\nbob,12"},
        {"SELECT Count(*) AS n FROM Customers, Orders", "n\n25"},
        {"SELECT c.ID FROM Customers c INNER JOIN Orders o ON o.Qty > c.ID WHERE o.OrderID = 12 ORDER BY c.ID",
         "ID\n1\n2\n3\n4"},
    });
}

// NOT IN against a list holding a Null returns no rows. > ALL compares with customer 1's
// quantities 2 and 1, leaving orders 12 and 13. The correlated Count(*) gives 0, not NULL, for
// customers without orders.
TEST(SqlQuery, Subqueries) {
    expectAll({
        {"SELECT Name FROM Customers WHERE ID IN (SELECT CustID FROM Orders WHERE Qty >= 3) ORDER BY ID", "Name\nbob\n山田"},
        {"SELECT ID FROM Customers c WHERE NOT EXISTS (SELECT * FROM Orders o WHERE o.CustID = c.ID) ORDER BY ID",
         "ID\n4\n5"},
        {"SELECT ID, (SELECT Count(*) FROM Orders WHERE CustID = Customers.ID) AS n FROM Customers ORDER BY ID",
         "ID,n\n1,2\n2,1\n3,1\n4,0\n5,0"},
        {"SELECT ID FROM Customers WHERE ID NOT IN (SELECT Amount FROM Orders)", "ID"},
        {"SELECT OrderID FROM Orders WHERE Qty > ALL (SELECT Qty FROM Orders WHERE CustID = 1)", "OrderID\n12\n13"},
        {"SELECT OrderID FROM Orders WHERE Qty = ANY (SELECT ID FROM Customers WHERE City = 'tokyo')",
         "OrderID\n11\n13\n14"},
        {"SELECT n FROM (SELECT CustID, Count(*) AS n FROM Orders GROUP BY CustID) AS g WHERE g.CustID = 1", "n\n2"},
        {"SELECT Count(*) AS n FROM BigOrders", "n\n2"},
        {"SELECT c.Name FROM Customers c INNER JOIN BigOrders b ON c.ID = b.CustID ORDER BY b.OrderID",
         "Name\nAlice\nbob"},
        {"SELECT CustID FROM Orders GROUP BY CustID HAVING Count(*) >= (SELECT Count(*) FROM Orders WHERE CustID = 1)",
         "CustID\n1"},
    });
}

// An IN list fixes the pivot columns to 1, 2 and 5 in that order, and a group with no match, such
// as CustID 3, still gets a row of NULL cells. Pivoting on a comparison heads columns True and
// False, and a comparison that gives Null heads a column named <>.
TEST(SqlQuery, Crosstab) {
    expectAll({
        {"TRANSFORM Count(*) SELECT CustID FROM Orders GROUP BY CustID PIVOT Qty IN (1, 2, 5)",
         "CustID,1,2,5\n1,1,1,NULL\n2,NULL,NULL,1\n3,NULL,NULL,NULL\n9,1,NULL,NULL"},
        {"TRANSFORM Sum(o.Qty) SELECT o.CustID, Sum(o.Qty) AS Total FROM Orders o INNER JOIN Customers c "
         "ON o.CustID = c.ID GROUP BY o.CustID PIVOT c.City",
         "CustID,Total,Osaka,Tokyo\n1,3,NULL,3\n2,5,5,NULL\n3,3,NULL,3"},
        {"TRANSFORM Max(OrderID) SELECT CustID FROM Orders WHERE CustID < 3 GROUP BY CustID ORDER BY CustID DESC PIVOT Amount > 60",
         "CustID,True,False\n2,12,NULL\n1,10,11"},
        {"TRANSFORM Count(*) SELECT City FROM Customers GROUP BY City PIVOT Since > #1/1/2020#",
         "City,<>,True,False\nNULL,NULL,NULL,1\nOsaka,NULL,1,1\nTokyo,1,1,NULL"},
    });
}

// Without an IN list, the crosstab's columns are named by the Qty values found, 1, 2, 3 and 5, so
// they are reached with brackets such as q.[5].
TEST(SqlQuery, CrosstabWithoutInListStandsInFrom) {
    expectAll({
        {"SELECT * FROM QtyByCustomer", "CustID,1,2,3,5\n1,1,1,NULL,NULL\n2,NULL,NULL,NULL,1\n3,NULL,NULL,1,NULL\n9,1,NULL,NULL,NULL"},
        {"SELECT q.CustID, q.[5] FROM QtyByCustomer q WHERE q.[1] Is Not Null ORDER BY q.CustID DESC",
         "CustID,5\n9,NULL\n1,NULL"},
        {"SELECT c.Name, q.[2] FROM Customers c INNER JOIN QtyByCustomer q ON c.ID = q.CustID WHERE c.ID = 1", "Name,2\nAlice,1"},
    });
}

// DISTINCTROW folds rows that come from the same records of the tables the SELECT list reads,
// not rows that merely look alike; with one table, or reading every table, it changes nothing.
TEST(SqlQuery, DistinctRowComparesRecords) {
    // Worked example: Alice has two orders but is one Customers record, so she is listed once. The
    // two Tokyo rows come from different customers, so both stay, unlike with DISTINCT.
    expectAll({
        {"SELECT DISTINCTROW c.Name FROM Customers c INNER JOIN Orders o ON c.ID = o.CustID ORDER BY c.ID",
         "Name\nAlice\nbob\n山田"},
        {"SELECT DISTINCTROW c.City FROM Customers c INNER JOIN Orders o ON c.ID = o.CustID ORDER BY c.City",
         "City\nOsaka\nTokyo\nTokyo"},
        {"SELECT DISTINCT c.City FROM Customers c INNER JOIN Orders o ON c.ID = o.CustID ORDER BY c.City",
         "City\nOsaka\nTokyo"},
        {"SELECT DISTINCTROW City FROM Customers WHERE City Is Not Null ORDER BY City, ID",
         "City\nOsaka\nosaka\nTokyo\nTokyo"},
        {"SELECT DISTINCTROW c.ID, o.Qty FROM Customers c, Orders o WHERE c.ID = o.CustID ORDER BY o.OrderID",
         "ID,Qty\n1,2\n1,1\n2,5\n3,3"},
        {"SELECT DISTINCTROW c.ID FROM Customers c LEFT JOIN Orders o ON c.ID = o.CustID ORDER BY c.ID",
         "ID\n1\n2\n3\n4\n5"},
        {"SELECT DISTINCTROW o.OrderID FROM Orders o INNER JOIN BigOrders b ON o.CustID = b.CustID ORDER BY o.OrderID",
         "OrderID\n10\n11\n12"},
        {"SELECT DISTINCTROW * FROM Customers c INNER JOIN Orders o ON c.ID = o.CustID WHERE o.OrderID = 12",
         "ID,Name,City,Since,OrderID,CustID,Amount,Qty\n2,bob,Osaka,2019/12/31 23:59:59,12,2,75,5"},
    });
}

// Named values match the declared or bracketed name, and PARAMETERS MinQty Short turns the text 3
// into a number before the comparison. A bare ? takes the positional value, 5.
TEST(SqlQuery, Parameters) {
    sqltest::Shop shop;
    jet::sql::QueryParameters p;
    p.named = {{"MinQty", jet::Value::text("3")}, {"Which ID", jet::Value::longInt(2)}};
    p.positional = {jet::Value::longInt(5)};
    EXPECT_EQ(run(shop.catalog, "PARAMETERS MinQty Short; SELECT OrderID FROM Orders WHERE Qty >= MinQty", p),
              "OrderID\n12\n13");
    EXPECT_EQ(run(shop.catalog, "SELECT ID FROM Customers WHERE ID = [Which ID]", p), "ID\n2");
    EXPECT_EQ(run(shop.catalog, "SELECT ID FROM Customers WHERE ID = ?", p), "ID\n5");
    // Without a QueryParameters argument the unknown name Nobody returns the missing-parameter
    // error text.
    EXPECT_EQ(run(shop.catalog, "SELECT ID FROM Customers WHERE ID = Nobody"),
              "ERROR 1 個以上の必要なパラメータに値が設定されていません。");
}

TEST(SqlQuery, ErrorsAreReportedNotThrown) {
    // Cases cover an ungrouped column beside an aggregate, an unknown table, unequal UNION widths,
    // a scalar subquery with several rows, an unknown function, an aggregate in WHERE, a
    // self-referring query, an ambiguous column, and statements not yet run.
    const QueryCase cases[] = {
        {"SELECT Name, Count(*) FROM Customers",
         "ERROR 指定された式 'Name' を集計関数の一部として含まないクエリを実行しようとしました。"},
        {"SELECT * FROM Nowhere", "ERROR Microsoft Jet データベース エンジンは、入力テーブルまたはクエリ 'Nowhere' を見つけられませんでした。"},
        {"SELECT ID FROM Customers, Orders WHERE ID = CustID AND OrderID = 1 AND Customers.ID = 1 UNION SELECT 1, 2",
         "ERROR ユニオン クエリの 2 つの選択したテーブルまたはクエリの列数が一致しません。"},
        {"SELECT (SELECT ID FROM Customers) FROM Orders", "ERROR このサブクエリで返されるレコードは 1 つまでです。"},
        {"SELECT Frobnicate(ID) FROM Customers", "ERROR 式 'Frobnicate(ID)' の関数 'Frobnicate' は定義されていません。"},
        {"SELECT * FROM Customers WHERE Count(*) > 1", "ERROR WHERE 句に集計関数 (Count(*)) を含めることはできません。"},
        {"SELECT * FROM Loop1", "ERROR クエリ 'Loop1' で循環参照が発生しました。"},
        {"SELECT ID FROM Customers a, Customers b", "ERROR 指定したフィールド 'ID' は、SQL ステートメントの FROM 句にある複数のテーブルを参照しています。"},
        {"DELETE FROM Customers", "ERROR DELETE はまだ実行できません。"},
        {"SELECT * INTO Copy FROM Customers", "ERROR SELECT ... INTO はまだ実行できません。"},
    };
    sqltest::Shop shop;
    for (const auto& c : cases) {
        std::string got = run(shop.catalog, c.sql);
        // Matched by substring, so extra text around the message is allowed; the full output is
        // printed on failure.
        EXPECT_NE(got.find(c.expected), std::string::npos) << c.sql << "\n" << got;
    }
    // A mismatch that only shows while reading rows still comes back as an error value.
    std::string got = run(shop.catalog, "SELECT ID FROM Customers WHERE Name = 1");
    // Only the ERROR prefix is checked here, not a particular message.
    EXPECT_NE(got.find("ERROR"), std::string::npos) << got;
}

}  // namespace
