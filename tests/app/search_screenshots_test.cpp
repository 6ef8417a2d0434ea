// Renders the data search screen to PNG files for the documentation when QRNL_SCREENSHOT_DIR
// names a folder; skipped otherwise.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>

#include "search_fixture.h"
#include "screenshot_support.h"

using namespace quarnel;
using quarnel::testing::grabTo;

TEST(SearchScreenshots, SearchScreenEmptyFilledAndOnAView) {
    QRNL_SCREENSHOT_FOLDER_OR_SKIP(target);
    quarnel::testing::SearchFixture f;
    SEARCH_OR_SKIP(f, "Orders");
    f.screen->resize(900, 560);
    EXPECT_TRUE(grabTo(*f.screen, target + "/search_opened.png"));
    f.setCondition("ShipCountry = 'Germany'\nORDER BY Freight DESC");
    f.setKeyOrder(false);
    f.button("cmdSearchA_0")->click();
    f.list().LV_SetIndex(2);
    emit f.list().Click();
    EXPECT_TRUE(grabTo(*f.screen, target + "/search_orders.png"));

    f.reopen("Current Product List", false);
    f.screen->resize(900, 560);
    f.button("cmdSearchA_0")->click();
    EXPECT_TRUE(grabTo(*f.screen, target + "/search_view.png"));
    f.screen->hide();
}
