// The rules an index enforces while rows change: duplicates in unique indexes, Nulls in primary
// keys and in unique or IgnoreNulls indexes, updates that keep or change keys, and tables whose
// keys cannot be made.
#include "jet/index/index_errors.h"
#include "jet/index/index_maintainer.h"
#include "write_index_support.h"

namespace {

using write_index_test::walkTree;
using write_index_test::WritableCopy;

const std::string kNorthwind = "mdb/jet4/northwind.mdb";

struct FirstRow {
    std::vector<jet::Value> values;
    jet::RowLocation loc;
};

FirstRow firstRow(jet::Database& db, const jet::TableDef& table) {
    jet::TableCursor cursor = db.openCursor(table);
    EXPECT_TRUE(cursor.next());
    return {cursor.values(), cursor.location()};
}

const jet::RealIndex& indexOn(const jet::TableDef& table, const std::string& column) {
    const int position = table.findColumn(column);
    for (const auto& real : table.realIndexes)
        if (real.columns.size() == 1 && real.columns[0].columnIndex == position) return real;
    ADD_FAILURE() << "no index on " << column;
    return table.realIndexes.front();
}

// A location no real row has, so an added entry can be told from the table's own.
const jet::RowLocation kNewLocation{0xFFFF00, 7};

class IndexRules : public ::testing::Test {
protected:
    void SetUp() override {
        if (!qrnl::testdata::exists(kNorthwind)) GTEST_SKIP() << "test data " << kNorthwind << " not found";
        copy_ = std::make_unique<WritableCopy>(kNorthwind);
        ASSERT_TRUE(copy_->db);
    }
    jet::Database& db() { return *copy_->db; }
    jet::TableDef table(const std::string& name) {
        auto def = db().tableDef(name);
        EXPECT_TRUE(def.isOk()) << def.error().description;
        return *def;
    }
    std::unique_ptr<jet::IndexMaintainer> maintainerFor(const jet::TableDef& def) {
        auto m = jet::IndexMaintainer::forTable(db().context(), db().allocator(), def);
        EXPECT_TRUE(m.isOk()) << m.error().description;
        return m.isOk() ? std::move(*m) : nullptr;
    }

    std::unique_ptr<WritableCopy> copy_;
};

// Each table's first row is added again at a location no row holds, so its primary key collides
// with the row's own entry. An empty dirty-page set afterwards shows the duplicate was found
// before any index page was written, including pages of indexes that would have accepted the
// entry.
TEST_F(IndexRules, DuplicatePrimaryKeyIsRefusedBeforeAnyIndexChanges) {
    for (const std::string name : {"Customers", "Orders"}) {
        jet::TableDef def = table(name);
        auto indexes = maintainerFor(def);
        ASSERT_TRUE(indexes);
        FirstRow row = firstRow(db(), def);
        jet::Status s = indexes->addRow(row.values, kNewLocation);
        ASSERT_FALSE(s) << name;
        EXPECT_TRUE(jet::isDuplicateKeyError(s.error())) << s.error().description;
        // The description must contain this exact text, not just the error number.
        EXPECT_NE(s.error().description.find("重複"), std::string::npos);
        EXPECT_TRUE(db().pager().dirtyPages().empty()) << name;
    }
}

TEST_F(IndexRules, NullInPrimaryKeyIsRefused) {
    jet::TableDef def = table("Orders");
    auto indexes = maintainerFor(def);
    ASSERT_TRUE(indexes);
    FirstRow row = firstRow(db(), def);
    // Only the key column is Null; the other values stay those of the first row, so Null is the
    // only reason for the refusal.
    row.values[size_t(def.findColumn("OrderID"))] = jet::Value::null();
    jet::Status s = indexes->addRow(row.values, kNewLocation);
    ASSERT_FALSE(s);
    EXPECT_EQ(s.error().description, jet::nullKeyError().description);
    EXPECT_TRUE(db().pager().dirtyPages().empty());
}

// The ShippedDate index is tried twice on an edited copy of the definition: first with Unique
// alone, then with Unique and IgnoreNulls. The database's own definition is never changed.
TEST_F(IndexRules, UniqueIndexTakesManyNullsAndIgnoreNullsLeavesThemOut) {
    jet::TableDef def = table("Orders");
    const int shipped = def.findColumn("ShippedDate");
    const int orderId = def.findColumn("OrderID");
    for (uint8_t flags : {jet::index_flag::Unique, uint8_t(jet::index_flag::Unique | jet::index_flag::IgnoreNulls)}) {
        jet::TableDef changed = def;
        const jet::RealIndex& target = indexOn(def, "ShippedDate");
        for (auto& real : changed.realIndexes)
            if (real.number == target.number) real.flags = flags;
        auto indexes = maintainerFor(changed);
        ASSERT_TRUE(indexes);
        // The entry counts checked below assume the index holds nothing once this call succeeds.
        ASSERT_TRUE(indexes->removeAll());
        FirstRow row = firstRow(db(), def);
        row.values[size_t(shipped)] = jet::Value::null();
        for (int i = 0; i < 3; ++i) {
            // Each row gets its own OrderID so the primary key never collides, and row numbers 0,
            // 1 and 2 on kNewLocation's page keep the three locations apart. Only the Null rule of
            // the ShippedDate index is exercised.
            row.values[size_t(orderId)] = jet::Value::longInt(900000 + i);
            jet::Status s = indexes->addRow(row.values, {kNewLocation.page, uint16_t(i)});
            ASSERT_TRUE(s) << s.error().description;
        }
        const bool ignoring = flags & jet::index_flag::IgnoreNulls;
        // With Unique alone the three Null entries are all kept, because Nulls do not count as
        // duplicates. With IgnoreNulls none of them is written.
        EXPECT_EQ(walkTree(db(), target.firstPage).size(), ignoring ? 0u : 3u);
        // A second row with the same non-Null date is a duplicate.
        row.values[size_t(shipped)] = jet::Value::dateTime(40000);
        row.values[size_t(orderId)] = jet::Value::longInt(900010);
        // The first row with this date is accepted. The second has a different OrderID and
        // location but the same date, so only the unique index refuses it.
        ASSERT_TRUE(indexes->addRow(row.values, {kNewLocation.page, 10}));
        row.values[size_t(orderId)] = jet::Value::longInt(900011);
        jet::Status s = indexes->addRow(row.values, {kNewLocation.page, 11});
        ASSERT_FALSE(s);
        EXPECT_TRUE(jet::isDuplicateKeyError(s.error()));
    }
}

TEST_F(IndexRules, UpdatesChangeOnlyTheIndexesWhoseEntryChanged) {
    jet::TableDef def = table("Orders");
    auto indexes = maintainerFor(def);
    ASSERT_TRUE(indexes);
    FirstRow row = firstRow(db(), def);

    // Replacing a row with identical values at the same location must be a no-op, which the empty
    // dirty-page set proves.
    ASSERT_TRUE(indexes->replaceRow(row.values, row.loc, row.values, row.loc));
    EXPECT_TRUE(db().pager().dirtyPages().empty()) << "an unchanged row must not touch any index";

    // Taking another order's number is a duplicate; the row's indexes stay as they were.
    std::vector<jet::Value> changed = row.values;
    const size_t orderId = size_t(def.findColumn("OrderID"));
    // The test expects the next OrderID to belong to an existing order, so the new key is a
    // duplicate.
    changed[orderId] = jet::Value::longInt(row.values[orderId].asLong() + 1);
    jet::Status s = indexes->replaceRow(row.values, row.loc, changed, row.loc);
    ASSERT_FALSE(s);
    EXPECT_TRUE(jet::isDuplicateKeyError(s.error()));
    // The whole replacement is refused before anything is written, including the removal of the
    // row's old entries.
    EXPECT_TRUE(db().pager().dirtyPages().empty());

    // A new customer and a move to another place: every index follows, the table check agrees
    // once the row itself is rewritten the same way.
    changed = row.values;
    changed[size_t(def.findColumn("CustomerID"))] = jet::Value::text("ZZZZZ");
    // Both the CustomerID value and the location change, so every index has to move its entry.
    ASSERT_TRUE(indexes->replaceRow(row.values, row.loc, changed, kNewLocation));
    const jet::RealIndex& customer = indexOn(def, "CustomerID");
    auto entries = walkTree(db(), customer.firstPage);
    ASSERT_FALSE(entries.empty());
    // The test expects ZZZZZ to be the largest CustomerID, so the moved entry is the last leaf
    // entry. Its pointer carries kNewLocation's page and its row number narrowed to uint8_t.
    EXPECT_EQ(entries.back().row, (jet::index::RowPointer{kNewLocation.page, uint8_t(kNewLocation.row)}));
    // The table's stored row was never rewritten, so the change is reversed to make the indexes
    // match the rows again before the full check.
    ASSERT_TRUE(indexes->replaceRow(changed, kNewLocation, row.values, row.loc));
    write_index_test::expectTableIndexesTrue(db(), def);
}

TEST_F(IndexRules, TableWithAnUnencodableSortOrderIsRefused) {
    jet::TableDef def = table("Customers");
    for (auto& column : def.columns)
        if (column.name == "CustomerID") column.sortOrder = 1049;
    auto indexes = jet::IndexMaintainer::forTable(db().context(), db().allocator(), def);
    ASSERT_FALSE(indexes.isOk());
    EXPECT_EQ(indexes.error().number, jet::err::NotSupported);
    EXPECT_NE(indexes.error().description.find("PrimaryKey"), std::string::npos) << indexes.error().description;
    EXPECT_NE(indexes.error().description.find("1049"), std::string::npos) << indexes.error().description;
}

TEST_F(IndexRules, TextTheSortOrderCannotEncodeIsRefusedNotWrittenWrong) {
    jet::TableDef def = table("Customers");
    auto indexes = maintainerFor(def);
    ASSERT_TRUE(indexes);
    FirstRow row = firstRow(db(), def);
    // 'ß' sorts as "ss": where the accent of an 'ä' right after it goes is not known
    row.values[size_t(def.findColumn("CustomerID"))] = jet::Value::text("Stra\xC3\x9F\xC3\xA4");
    // The refusal comes as NotSupported, and no index page has been dirtied.
    jet::Status s = indexes->addRow(row.values, kNewLocation);
    ASSERT_FALSE(s);
    EXPECT_EQ(s.error().number, jet::err::NotSupported) << s.error().description;
    EXPECT_TRUE(db().pager().dirtyPages().empty());
}

TEST_F(IndexRules, RemovingARowTheIndexDoesNotHoldIsReported) {
    jet::TableDef def = table("Customers");
    auto indexes = maintainerFor(def);
    ASSERT_TRUE(indexes);
    FirstRow row = firstRow(db(), def);
    // The values match an existing row, but no entry points at kNewLocation. Removing such an
    // entry is reported as Corrupt rather than ignored.
    jet::Status s = indexes->removeRow(row.values, kNewLocation);
    ASSERT_FALSE(s);
    EXPECT_EQ(s.error().number, jet::err::Corrupt);
}

}  // namespace
