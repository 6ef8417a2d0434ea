// The data search screen on a table of 200,000 rows: the row-count questions at their exact
// limits, the list limit the 10,000-row question announces, and abandoning a long fill.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>

#include "data/search_list_fill.h"
#include "data/search_sql.h"
#include "search_fixture.h"

using namespace quarnel;
using quarnel::testing::SearchFixture;

namespace {

struct BigSearch : SearchFixture {
    bool openOrders() { return open("Orders", true, "big/big_orders_200k.mdb"); }
    // Searches and reports the question asked, if any.
    QString searchAsking(const QString& condition, MsgAnswer answer) {
        messages->shown.clear();
        messages->answers = {answer};
        search(condition);
        for (const auto& shown : messages->shown)
            if (shown.buttons == MsgButtons::YesNo) return shown.text;
        return QString();
    }
};

}  // namespace

TEST(SearchBigTable, QuestionsAtTheirExactLimitsAndTheListLimit) {
    BigSearch f;
    if (!f.openOrders()) GTEST_SKIP() << "test database big/big_orders_200k.mdb missing";
    EXPECT_EQ(f.searchAsking("OrderID <= 999", MsgAnswer::No), "");
    EXPECT_EQ(f.list().ListItemsCount(), 999);
    EXPECT_EQ(f.searchAsking("OrderID <= 1000", MsgAnswer::No), F_CountQuestion(CountVerdict::AskOver1000));
    EXPECT_EQ(f.list().ListItemsCount(), 0);
    EXPECT_EQ(f.searchAsking("OrderID <= 10000", MsgAnswer::Yes), F_CountQuestion(CountVerdict::AskOver10000));
    // Rows from the 10,000th on are not listed, as the question said.
    EXPECT_EQ(f.list().ListItemsCount(), frmMasterA::kListRowLimit);
    EXPECT_EQ(f.list().ListItemsText(0, 0), "1");
    EXPECT_EQ(f.list().ListItemsText(9998, 0), "9999");
    EXPECT_EQ(f.display(), "1 / 9999");
}

TEST(SearchBigTable, StopButtonAbandonsTheFillAndKeepsTheRowsRead) {
    BigSearch f;
    if (!f.openOrders()) GTEST_SKIP() << "test database big/big_orders_200k.mdb missing";
    bool stopVisible = false;
    // Stopped once the first rows are in: those stay. (Stopped before any row came, the list
    // stays empty.)
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!f.screen->isSearching() || f.list().ListItemsCount() == 0) return;
        watch.stop();
        stopVisible = f.button("cmdStop")->isVisible();
        f.button("cmdSearchA_0")->click();  // ignored while the fill runs
        f.button("cmdStop")->click();
    });
    watch.start(1);
    f.searchAsking("OrderID <= 9000", MsgAnswer::Yes);
    EXPECT_TRUE(stopVisible);
    EXPECT_FALSE(f.screen->isSearching());
    EXPECT_FALSE(f.button("cmdStop")->isVisible());
    const int rows = f.list().ListItemsCount();
    EXPECT_GT(rows, 0);
    EXPECT_LT(rows, 9000);
    EXPECT_EQ(f.display(), "1 / " + QString::number(rows));
    EXPECT_TRUE(f.screen->F_ModeAvailable(1));
}

TEST(SearchBigTable, ClosingDuringAFillClosesOnceItStopped) {
    BigSearch f;
    if (!f.openOrders()) GTEST_SKIP() << "test database big/big_orders_200k.mdb missing";
    QTimer::singleShot(0, [&] { f.screen->close(); });
    f.searchAsking("OrderID <= 9000", MsgAnswer::Yes);
    EXPECT_FALSE(f.screen.isNull() ? false : f.screen->isVisible());
}

TEST(SearchBigTable, FillReportsAbandonAndLimit) {
    BigSearch f;
    if (!f.openOrders()) GTEST_SKIP() << "test database big/big_orders_200k.mdb missing";
    FillRequest request;
    request.sql = "SELECT * FROM [Orders] WHERE OrderID <= 500";
    request.connectString = appState().gConnectString;
    request.columns = &appState().gColumns;
    request.keepGoing = [](int rows) { return rows < 128; };
    FillOutcome outcome = S_FillDataList(f.list(), request);
    EXPECT_TRUE(outcome.abandoned);
    EXPECT_EQ(outcome.rows, 128);
    EXPECT_EQ(f.list().ListItemsCount(), 128);

    request.keepGoing = nullptr;
    request.rowLimit = 300;
    outcome = S_FillDataList(f.list(), request);
    EXPECT_TRUE(outcome.limited);
    EXPECT_EQ(f.list().ListItemsCount(), 300);

    request.sql = "SELECT * FROM [NoSuchTable]";
    outcome = S_FillDataList(f.list(), request);
    ASSERT_TRUE(outcome.error.has_value());
    EXPECT_EQ(f.list().ListItemsCount(), 300);  // an open that fails leaves the list alone
}
