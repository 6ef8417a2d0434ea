/*
 * Shared fixture for the SQL query tests. Short constructors build Values. Shop fills an in-memory
 * catalog with two tables, their indexes and four views. render walks a cursor into
 * comma-separated text, and run opens a query on any SqlCatalog and renders it. Both turn a
 * failure into a line starting with ERROR instead of stopping.
 */
#pragma once
// Two small tables (customers and their orders) with the awkward values real data has: Null,
// empty text, Japanese text, mixed case, a date on day zero and an order without a customer.
#include <string>

#include "jet/expr/conversions.h"
#include "jet/expr/date_literal.h"
#include "jet/sql/executor.h"
#include "jet/sql/memory_source.h"

namespace sqltest {

using jet::Value;

inline Value L(int32_t v) { return Value::longInt(v); }
inline Value T(const char* s) { return Value::text(s); }
// A day count from daysFromCivil, plus dayFraction of a day.
inline Value D(int y, int m, int d, double dayFraction = 0) {
    return Value::dateTime(static_cast<double>(*jet::sql::daysFromCivil(y, m, d)) + dayFraction);
}
// Currency holds the amount times 10000, so C(50) stores 500000, and Value::currency(1005000)
// below is 100.5.
inline Value C(int64_t units) { return Value::currency(units * 10000); }

struct Shop {
    jet::sql::MemoryCatalog catalog;
    std::shared_ptr<jet::sql::MemoryTable> customers, orders;

    Shop() {
        using jet::ColumnType;
        customers = catalog.addTable("Customers", {{"ID", ColumnType::Long}, {"Name", ColumnType::Text, 50},
                                                   {"City", ColumnType::Text, 50}, {"Since", ColumnType::DateTime}});
        customers->addRow({L(1), T("Alice"), T("Tokyo"), D(2020, 1, 5)});
        // 86399.0 / 86400 puts this one second before midnight on the last day of 2019.
        customers->addRow({L(2), T("bob"), T("Osaka"), D(2019, 12, 31, 86399.0 / 86400)});
        customers->addRow({L(3), T("山田"), T("Tokyo"), Value()});
        customers->addRow({L(4), T(""), Value(), Value::dateTime(0)});
        customers->addRow({L(5), T("Carol"), T("osaka"), D(2021, 6, 1)});
        customers->addIndex("PrimaryKey", {"ID"}, true, true);
        customers->addIndex("City", {"City"});

        orders = catalog.addTable("Orders", {{"OrderID", ColumnType::Long}, {"CustID", ColumnType::Long},
                                             {"Amount", ColumnType::Currency}, {"Qty", ColumnType::Integer}});
        orders->addRow({L(10), L(1), Value::currency(1005000), Value::integer(2)});
        orders->addRow({L(11), L(1), C(50), Value::integer(1)});
        orders->addRow({L(12), L(2), C(75), Value::integer(5)});
        orders->addRow({L(13), L(3), Value(), Value::integer(3)});
        // CustID 9 has no row in Customers.
        orders->addRow({L(14), L(9), C(10), Value::integer(1)});
        orders->addIndex("PrimaryKey", {"OrderID"}, true, true);
        orders->addIndex("CustID", {"CustID"});

        // BigOrders keeps orders 10 (100.5) and 12 (75); order 13, with a Null Amount, is not
        // among them.
        catalog.addView("BigOrders", "SELECT * FROM Orders WHERE Amount > 60");
        catalog.addView("QtyByCustomer", "TRANSFORM Count(*) SELECT CustID FROM Orders GROUP BY CustID PIVOT Qty");
        // Loop1 and Loop2 name each other, a view cycle with no base table under it.
        catalog.addView("Loop1", "SELECT * FROM Loop2");
        catalog.addView("Loop2", "SELECT * FROM Loop1");
    }
};

// The result as text: a header line of column names, then one line per row, values joined by
// commas, Null shown as NULL.
inline std::string render(jet::sql::QueryCursor& cursor) {
    std::string out;
    for (size_t i = 0; i < cursor.columns().size(); ++i) out += (i ? "," : "") + cursor.columns()[i].name;
    jet::sql::Row row;
    while (true) {
        // next returns false both at the end and on an error, so the status tells them apart. On
        // an error, the rows rendered so far are kept in front of the message.
        if (!cursor.next(row)) {
            if (!cursor.status().isOk()) return out + "\nERROR " + cursor.status().error().description;
            break;
        }
        out += "\n";
        for (size_t i = 0; i < row.size(); ++i)
            out += (i ? "," : "") + (row[i].isNull() ? std::string("NULL") : jet::sql::toText(row[i]));
    }
    return out;
}

inline std::string run(jet::sql::SqlCatalog& catalog, const std::string& sql, const jet::sql::QueryParameters& params = {}) {
    auto cursor = jet::sql::openQuery(catalog, sql, params);
    if (!cursor.isOk()) return "ERROR " + cursor.error().description;
    return render(**cursor);
}

}  // namespace sqltest
