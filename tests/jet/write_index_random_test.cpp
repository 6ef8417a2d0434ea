// Tens of thousands of random inserts and deletes of synthetic rows on the indexes of a real table:
// afterwards every tree is sound and holds exactly the live rows' entries, in key order.
#include <algorithm>
#include <map>
#include <random>

#include "jet/index/index_keys.h"
#include "jet/index/index_errors.h"
#include "jet/index/index_maintainer.h"
#include "write_index_support.h"

namespace {

using write_index_test::walkTree;
using write_index_test::WritableCopy;

// Values from small domains, so that equal keys pile up across page boundaries and unique
// indexes meet duplicates now and then.
class RowMaker {
public:
    // The seed is fixed, so every run makes the same rows.
    explicit RowMaker(uint32_t seed) : random_(seed) {}

    std::vector<jet::Value> row(const jet::TableDef& table) {
        std::vector<jet::Value> values;
        for (const auto& column : table.columns) values.push_back(valueFor(column));
        return values;
    }

private:
    // Returns a value in [0, n-1] with each value equally likely.
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }

    jet::Value valueFor(const jet::ColumnDef& column) {
        // A Nullable column gets Null about one time in twenty.
        if (column.isNullable() && pick(20) == 0) return jet::Value::null();
        switch (column.type) {
        case jet::ColumnType::Boolean: return jet::Value::boolean(pick(2));
        case jet::ColumnType::Byte: return jet::Value::byte(uint8_t(pick(256)));
        case jet::ColumnType::Integer: return jet::Value::integer(int16_t(pick(2000) - 1000));
        case jet::ColumnType::Long: return jet::Value::longInt(pick(200000) - 1000);
        case jet::ColumnType::Currency: return jet::Value::currency(int64_t(pick(1000000)) * 100 - 5000000);
        case jet::ColumnType::Single: return jet::Value::single(float(pick(10000)) / 8.0f - 100.0f);
        case jet::ColumnType::Double: return jet::Value::dbl(double(pick(1000000)) / 16.0 - 1000.0);
        case jet::ColumnType::DateTime: return jet::Value::dateTime(30000.0 + pick(20000) + pick(24) / 24.0);
        // Text is capped at half the column's length and at 24 characters.
        case jet::ColumnType::Text: return jet::Value::text(text(std::min<int>(column.length / 2, 24)));
        // Other column types always get Null, even when the column is not nullable.
        default: return jet::Value::null();
        }
    }

    std::string text(int maxLength) {
        static const char* letters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 -";
        std::string s;
        // The length is usually under 8, but one time in four up to maxLength - 1 is added. With
        // maxLength 24 that gives up to 7 + 23 = 30, and the loop bound then cuts it to 24.
        const int length = maxLength <= 0 ? 0 : pick(std::min(maxLength, 8)) + (pick(4) == 0 ? pick(maxLength) : 0);
        for (int i = 0; i < std::min(length, maxLength); ++i) s += letters[pick(64)];
        return s;
    }

    std::mt19937 random_;
};

// Gives 200 rows to a page from page 1000 on, so n = 450 gives page 1002, row 50. These locations
// are only ever stored in index entries.
jet::RowLocation syntheticLocation(uint32_t n) { return {1000 + n / 200, uint16_t(n % 200)}; }

// The entries each index must hold for the live rows, in key order.
std::vector<jet::index::IndexEntry> expectedEntries(const jet::TableDef& table, const jet::RealIndex& real,
                                                    jet::JetVersion version,
                                                    const std::map<uint32_t, std::vector<jet::Value>>& live) {
    auto layout = jet::index::keyLayoutFor(table, real, version);
    EXPECT_TRUE(layout.isOk());
    std::vector<jet::index::IndexEntry> out;
    for (const auto& [n, values] : live) {
        bool allNull = true;
        for (int p : layout->positions) allNull = allNull && values[size_t(p)].isNull();
        // A row whose key columns are all Null gets no entry in an index that ignores nulls.
        if (allNull && real.ignoresNulls()) continue;
        auto key = jet::index::keyForRow(*layout, values);
        EXPECT_TRUE(key.isOk());
        const jet::RowLocation loc = syntheticLocation(n);
        // The row number fits uint8_t because syntheticLocation keeps it below 200.
        out.push_back({*key, {loc.page, uint8_t(loc.row)}, 0});
    }
    // Sorting with compareEntries puts the expected entries in the order the tree walk should
    // produce them, so they can be compared position by position.
    std::sort(out.begin(), out.end(),
              [](const auto& a, const auto& b) { return jet::index::compareEntries(a, b) < 0; });
    return out;
}

void runRandomChanges(const std::string& file, const std::string& tableName, int operations) {
    QRNL_REQUIRE_TESTDATA(file);
    WritableCopy copy(file);
    ASSERT_TRUE(copy.db);
    auto table = copy.db->tableDef(tableName);
    ASSERT_TRUE(table.isOk()) << table.error().description;
    auto maintainer = jet::IndexMaintainer::forTable(copy.db->context(), copy.db->allocator(), *table);
    ASSERT_TRUE(maintainer.isOk()) << maintainer.error().description;
    // Every index is emptied first, so afterwards the trees hold only the synthetic rows.
    ASSERT_TRUE((*maintainer)->removeAll());

    RowMaker maker(4242);
    // Operations are chosen by a separate generator from the one that makes row values.
    std::mt19937 random(99);
    std::map<uint32_t, std::vector<jet::Value>> live;
    std::vector<uint32_t> liveIds;
    uint32_t nextId = 0, refused = 0;
    for (int op = 0; op < operations; ++op) {
        // Once any row is live, about 4 operations in 10 remove a random live row.
        const bool remove = !liveIds.empty() && std::uniform_int_distribution<int>(0, 9)(random) < 4;
        if (remove) {
            const size_t at = std::uniform_int_distribution<size_t>(0, liveIds.size() - 1)(random);
            const uint32_t id = liveIds[at];
            jet::Status s = (*maintainer)->removeRow(live[id], syntheticLocation(id));
            ASSERT_TRUE(s) << "operation " << op << ": " << s.error().description;
            live.erase(id);
            // The last id is moved into the freed slot, so removal from liveIds takes constant
            // time; the order of ids does not matter.
            liveIds[at] = liveIds.back();
            liveIds.pop_back();
            continue;
        }
        // The id advances even for rows that are refused, so no location is ever given to two
        // rows.
        const uint32_t id = nextId++;
        std::vector<jet::Value> values = maker.row(*table);
        jet::Status s = (*maintainer)->addRow(values, syntheticLocation(id));
        // Refused rows (a duplicate in a unique index, a Null in the primary key) leave no trace.
        if (!s && (jet::isDuplicateKeyError(s.error()) || s.error().description == jet::nullKeyError().description)) {
            ++refused;
            continue;
        }
        ASSERT_TRUE(s) << "operation " << op << ": " << s.error().description;
        live.emplace(id, std::move(values));
        liveIds.push_back(id);
    }
    // These bounds check that the run really kept rows and did not refuse most of them.
    EXPECT_GT(live.size(), size_t(operations / 10));
    EXPECT_LT(refused, nextId / 2);

    for (const jet::RealIndex& real : table->realIndexes) {
        std::vector<jet::index::IndexEntry> actual = walkTree(*copy.db, real.firstPage);
        std::vector<jet::index::IndexEntry> expected = expectedEntries(*table, real, copy.db->format().version, live);
        ASSERT_EQ(actual.size(), expected.size()) << "index #" << real.number;
        // The key and the row location of each entry must match, in tree order.
        for (size_t i = 0; i < actual.size(); ++i) {
            ASSERT_EQ(actual[i].key, expected[i].key) << "index #" << real.number << " entry " << i;
            ASSERT_EQ(actual[i].row, expected[i].row) << "index #" << real.number << " entry " << i;
        }
    }
    // The pages written must also read back from the file.
    copy.commitAndReopen();
    ASSERT_TRUE(copy.db);
    // After reopening, only the number of entries in each tree is compared.
    for (const jet::RealIndex& real : table->realIndexes)
        EXPECT_EQ(walkTree(*copy.db, real.firstPage).size(),
                  expectedEntries(*table, real, copy.db->format().version, live).size());
    // Each page the indexes use must also be marked in the page maps read back from the file.
    write_index_test::expectIndexPagesInTheirMaps(*copy.db, *table);
}

TEST(IndexRandomChanges, Jet4OrdersTable) { runRandomChanges("mdb/jet4/northwind.mdb", "Orders", 30000); }

TEST(IndexRandomChanges, Jet3Table) { runRandomChanges("mdb/jet3/indexTestV1997.mdb", "Table1", 20000); }

}  // namespace
