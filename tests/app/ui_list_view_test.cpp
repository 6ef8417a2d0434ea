#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTreeWidget>
#include <QWidget>

#include <memory>
#include <vector>

#include "ui/cls_list_view_ex.h"

using quarnel::clsListViewEX;

namespace {

struct ListFixture {
    QWidget host;
    clsListViewEX lv;
    ListFixture() {
        host.resize(400, 200);
        lv.setTargetPictureBox(&host);
        lv.Create();
        lv.setViewStyle(1);
        lv.setFullRowSelect(true);
        lv.setGlidLine(true);
        lv.setShowSelAlways(true);
        lv.setSingleSel(true);
    }
    void rows(const std::vector<QString>& column0, const std::vector<QString>& column1 = {}) {
        for (size_t i = 0; i < column0.size(); ++i) {
            int r = lv.ListItemsAdd(-1, QString(), column0[i]);
            if (i < column1.size()) lv.ListItemsAddSubItem(r, 1, column1[i]);
        }
    }
    std::vector<QString> column(int c) const {
        std::vector<QString> out;
        for (int i = 0; i < lv.ListItemsCount(); ++i) out.push_back(lv.ListItemsText(i, c));
        return out;
    }
};

void sendMouse(QWidget* target, QEvent::Type type, Qt::MouseButton button, QPoint at) {
    QMouseEvent e(type, QPointF(at), target->mapToGlobal(QPointF(at)), button,
                  type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button), Qt::NoModifier);
    QApplication::sendEvent(target, &e);
}

}  // namespace

TEST(ListViewEX, NewInstanceDefaultsAndIconViewUntilStyleAssigned) {
    QWidget host;
    clsListViewEX lv;
    EXPECT_EQ(lv.SortOrder(), 1);
    EXPECT_EQ(lv.ViewStyle(), 1);
    EXPECT_EQ(lv.ItemTopIndex(), -1);
    lv.setTargetPictureBox(&host);
    lv.Create();
    EXPECT_TRUE(lv.listWidget()->header()->isHidden());
    lv.setViewStyle(1);
    EXPECT_FALSE(lv.listWidget()->header()->isHidden());
    lv.ListView_AutoHeaderSize();  // no columns: nothing to size, nothing breaks
    EXPECT_EQ(lv.listWidget()->columnCount(), 0);
}

TEST(ListViewEX, ListFollowsHostSize) {
    ListFixture f;
    f.host.show();
    f.host.resize(321, 123);
    QApplication::processEvents();
    EXPECT_EQ(f.lv.listWidget()->geometry(), QRect(0, 0, 321, 123));
}

TEST(ListViewEX, ColumnsInsertAtIndexOrAfterTheLastAdded) {
    ListFixture f;
    EXPECT_EQ(f.lv.ColumnHeaderAdd(-1, "", 50, "A", 0), 0);
    EXPECT_EQ(f.lv.ColumnHeaderAdd(-1, "", 50, "C", 1), 1);
    f.rows({"a0"}, {"c0"});
    EXPECT_EQ(f.lv.ColumnHeaderAdd(1, "", 60, "B", 2), 1);
    QTreeWidgetItem* header = f.lv.listWidget()->headerItem();
    EXPECT_EQ(header->text(0) + header->text(1) + header->text(2), "ABC");
    EXPECT_EQ(f.lv.ListItemsText(0, 2), "c0");
    EXPECT_EQ(f.lv.ListItemsText(0, 1), "");
    EXPECT_EQ(f.lv.listWidget()->columnWidth(1), 60);
    f.lv.ColumnHeaderClear();
    EXPECT_EQ(f.lv.ColumnHeaderAdd(-1, "", 50, "X", 0), 0);
}

TEST(ListViewEX, RowsCellsFindAndRemove) {
    ListFixture f;
    f.lv.ColumnHeaderAdd(-1, "", 50, "A", 0);
    f.lv.ColumnHeaderAdd(-1, "", 50, "B", 0);
    std::vector<int> added, deleted;
    QObject::connect(&f.lv, &clsListViewEX::ItemAdd, [&](int i) { added.push_back(i); });
    QObject::connect(&f.lv, &clsListViewEX::DeleteItem, [&](int i) { deleted.push_back(i); });
    f.rows({"Orders", "Customers"}, {"1", "2"});
    EXPECT_EQ(f.lv.ListItemsAdd(0, "", "First"), 0);
    EXPECT_EQ(f.lv.ListItemsAdd(99, "", "Last"), 3);
    EXPECT_EQ(added, (std::vector<int>{0, 1, 0, 3}));
    EXPECT_EQ(f.lv.ListItemsFind("customers", -1), 2);
    EXPECT_EQ(f.lv.ListItemsFind("customers", 2), -1);
    EXPECT_EQ(f.lv.ListItemsFind("Custom", -1), -1);
    EXPECT_EQ(f.lv.ListView_FindItemParam(3, -1), 3);
    EXPECT_TRUE(f.lv.ListView_SetItemText(1, 0, "Orders2"));
    EXPECT_FALSE(f.lv.ListView_SetItemText(9, 0, "x"));
    EXPECT_EQ(f.lv.ListItemsText(1, 0), "Orders2");
    EXPECT_TRUE(f.lv.ListItemsRemove(0));
    EXPECT_FALSE(f.lv.ListItemsRemove(7));
    EXPECT_EQ(deleted, (std::vector<int>{0}));
    EXPECT_EQ(f.lv.ListItemsCount(), 3);
    EXPECT_TRUE(f.lv.ListItemsClear());
    EXPECT_EQ(f.lv.ListItemsCount(), 0);
}

TEST(ListViewEX, CellTextsAreCutByCodePageBytes) {
    ListFixture f;
    f.lv.ColumnHeaderAdd(-1, "", 50, "A", 0);
    const QString longText = QString(258, 'a') + QString::fromUtf8("あい");  // 262 bytes
    f.rows({longText});
    EXPECT_EQ(f.lv.ListItemsText(0, 0), QString(258, 'a'));  // あ would need bytes 259 and 260
    EXPECT_EQ(f.lv.ListView_GetItemText(0, 0), QString(253, 'a'));
}

TEST(ListViewEX, SortByKindAndDirection) {
    struct Case {
        int type;
        int key;
        std::vector<QString> cells;
        std::vector<QString> expected;
    };
    const std::vector<Case> cases = {
        {clsListViewEX::SortNumber, 0, {"10", "9", "1,000", "-2.5"}, {"-2.5", "9", "10", "1,000"}},
        {clsListViewEX::SortNumber, 1, {"10", "9", "1,000"}, {"1,000", "10", "9"}},
        {clsListViewEX::SortText, 0, {"9", "10", "b", "B"}, {"10", "9", "B", "b"}},
        {clsListViewEX::SortDate, 0, {"2001/02/03", "1999/12/31 23:59:59", "2001/2/3 00:00:01"},
         {"1999/12/31 23:59:59", "2001/02/03", "2001/2/3 00:00:01"}},
        {clsListViewEX::SortNumber, 0, {"5", "NULL", "1"}, {"NULL", "1", "5"}},
        {7, 0, {"b", "a"}, {"b", "a"}},  // an unknown kind keeps the order
    };
    for (const Case& c : cases) {
        ListFixture f;
        f.lv.ColumnHeaderAdd(-1, "", 50, "K", 0);
        f.lv.ColumnHeaderAdd(-1, "", 50, "V", 0);
        std::vector<QString> keys;
        for (size_t i = 0; i < c.cells.size(); ++i) keys.push_back(QString::number(i));
        f.rows(keys, c.cells);
        EXPECT_TRUE(f.lv.ListView_SortItem(1, c.key, c.type));
        EXPECT_EQ(f.column(1), c.expected) << "type " << c.type << " key " << c.key;
    }
}

TEST(ListViewEX, SortComparesOnlyTheFirst253BytesAndKeepsSelection) {
    ListFixture f;
    f.lv.ColumnHeaderAdd(-1, "", 50, "A", 0);
    const QString common(253, 'x');
    f.rows({"b", common + "z", common + "a", "a"});
    f.lv.LV_SetIndex(1);
    f.lv.ListView_SortItem(0, 0, clsListViewEX::SortText);
    EXPECT_EQ(f.column(0), (std::vector<QString>{"a", "b", common + "z", common + "a"}));
    EXPECT_EQ(f.lv.ListItemsSelectIndex(), 2);
    EXPECT_EQ(f.lv.ListItemsSelectedItem(), common + "z");
}

TEST(ListViewEX, RowsInsertedInTheMiddleSortByTheirOwnText) {
    ListFixture f;
    f.lv.ColumnHeaderAdd(-1, "", 50, "A", 0);
    f.rows({"c", "a"});
    f.lv.ListItemsAdd(0, "", "b");  // item data 0 now appears twice
    f.lv.ListItemsAdd(0, "", "d");
    f.lv.ListView_SortItem(0, 0, clsListViewEX::SortText);
    EXPECT_EQ(f.column(0), (std::vector<QString>{"a", "b", "c", "d"}));
}

TEST(ListViewEX, HeaderClicksFollowNoSortHeader) {
    ListFixture f;
    f.lv.ColumnHeaderAdd(-1, "", 50, "A", 0);
    f.lv.ColumnHeaderAdd(-1, "", 50, "B", 0);
    std::vector<int> clicked;
    QObject::connect(&f.lv, &clsListViewEX::ColumnClick, [&](int c) { clicked.push_back(c); });
    f.lv.setNoSortHeader(false);
    f.lv.setNoSortHeader(false);
    EXPECT_TRUE(f.lv.listWidget()->header()->sectionsClickable());
    emit f.lv.listWidget()->header()->sectionClicked(1);
    f.lv.setNoSortHeader(true);
    EXPECT_FALSE(f.lv.listWidget()->header()->sectionsClickable());
    emit f.lv.listWidget()->header()->sectionClicked(0);
    EXPECT_EQ(clicked, (std::vector<int>{1}));
}

TEST(ListViewEX, SetIndexSelectsWithoutScrollingAndScrollBringsItToTop) {
    ListFixture f;
    f.host.resize(200, 80);
    f.host.show();
    f.lv.ColumnHeaderAdd(-1, "", 50, "A", 0);
    for (int i = 0; i < 5; ++i) f.lv.ListItemsAdd(-1, "", QString::number(i));
    f.lv.LV_SetIndex(5);
    EXPECT_EQ(f.lv.ListItemsSelectIndex(), -1);
    for (int i = 5; i < 30; ++i) f.lv.ListItemsAdd(-1, "", QString::number(i));
    QApplication::processEvents();
    f.lv.LV_SetIndex(29);
    EXPECT_EQ(f.lv.ListItemsSelectIndex(), 29);
    EXPECT_EQ(f.lv.ListItemsSelectedCount(), 1);
    EXPECT_EQ(f.lv.ItemTopIndex(), 0);
    f.lv.LV_SetIndex(10);
    EXPECT_EQ(f.lv.ListItemsSelectIndex(), 10);  // single selection: the selection moved
    f.lv.LV_Scroll();
    EXPECT_EQ(f.lv.ItemTopIndex(), 10);
}

TEST(ListViewEX, MouseEventsCarryButtonCodesAndComeBeforeTheSelectionChanges) {
    ListFixture f;
    f.host.show();
    f.lv.ColumnHeaderAdd(-1, "", 100, "A", 0);
    f.rows({"r0", "r1"});
    QTreeWidget* list = f.lv.listWidget();
    const QPoint onRow1 = list->visualItemRect(list->topLevelItem(1)).center();
    std::vector<int> downs, ups;
    int selectedAtDown = -2;
    int clicks = 0;
    QObject::connect(&f.lv, &clsListViewEX::MouseDown, [&](int button, int, float x, float y) {
        downs.push_back(button);
        selectedAtDown = f.lv.ListItemsSelectIndex();
        EXPECT_GT(x, 0.0f);
        EXPECT_GT(y, 0.0f);
    });
    QObject::connect(&f.lv, &clsListViewEX::MouseUp, [&](int button, int, float, float) { ups.push_back(button); });
    QObject::connect(&f.lv, &clsListViewEX::Click, [&] { ++clicks; });
    sendMouse(list->viewport(), QEvent::MouseButtonPress, Qt::LeftButton, onRow1);
    sendMouse(list->viewport(), QEvent::MouseButtonRelease, Qt::LeftButton, onRow1);
    sendMouse(list->viewport(), QEvent::MouseButtonPress, Qt::RightButton, onRow1);
    sendMouse(list->viewport(), QEvent::MouseButtonRelease, Qt::RightButton, onRow1);
    EXPECT_EQ(selectedAtDown, 1);  // set by the first click, seen by the second press
    EXPECT_EQ(downs, (std::vector<int>{1, 2}));
    EXPECT_EQ(ups, (std::vector<int>{1, 2}));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(f.lv.ListItemsSelectedItem(), "r1");
}

TEST(ListViewEX, KeyDownCarriesVirtualKeyAndShiftState) {
    ListFixture f;
    std::vector<std::pair<int, int>> keys;
    QObject::connect(&f.lv, &clsListViewEX::KeyDown, [&](int code, int shift) { keys.emplace_back(code, shift); });
    int returns = 0;
    QObject::connect(&f.lv, &clsListViewEX::ReturnKey, [&] { ++returns; });
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::ShiftModifier | Qt::ControlModifier);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
    QKeyEvent f5(QEvent::KeyPress, Qt::Key_F5, Qt::AltModifier);
    QApplication::sendEvent(f.lv.listWidget(), &del);
    QApplication::sendEvent(f.lv.listWidget(), &enter);
    QApplication::sendEvent(f.lv.listWidget(), &f5);
    EXPECT_EQ(keys, (std::vector<std::pair<int, int>>{{46, 3}, {13, 0}, {116, 4}}));
    EXPECT_EQ(returns, 1);
}

TEST(ListViewEX, CheckBoxRowsCanBeTicked) {
    ListFixture f;
    f.lv.ColumnHeaderAdd(-1, "", 50, "A", 0);
    f.lv.setCheckBox(true);
    f.rows({"a", "b"});
    f.lv.setItemChecked(1, true);
    EXPECT_FALSE(f.lv.ItemChecked(0));
    EXPECT_TRUE(f.lv.ItemChecked(1));
    f.lv.setCheckBox(false);
    EXPECT_FALSE(f.lv.ItemChecked(1));
}

// Screens set the style before the control exists; it must still show a report with its header.
TEST(ListViewEX, StyleSetBeforeCreateTakesEffect) {
    QWidget host;
    host.resize(300, 100);
    clsListViewEX lv;
    lv.setTargetPictureBox(&host);
    lv.setViewStyle(1);
    lv.setSingleSel(true);
    lv.setFullRowSelect(true);
    lv.Create();
    EXPECT_FALSE(lv.listWidget()->header()->isHidden());
    EXPECT_EQ(lv.listWidget()->selectionMode(), QAbstractItemView::SingleSelection);
    EXPECT_TRUE(lv.listWidget()->allColumnsShowFocus());
}

// The list in the system's font and size, one line high per row even where a memo holds line
// breaks, and its last column reaching the right edge but not past it, again after a refill.
TEST(ListViewLook, SystemFontOneLineRowsAndALastColumnThatEndsAtTheEdge) {
    ListFixture f;
    f.lv.ColumnHeaderAdd(0, QString(), 80, "ID", 0);
    f.lv.ColumnHeaderAdd(1, QString(), 80, "Memo", 0);
    f.host.show();
    QTreeWidget* tree = f.lv.listWidget();
    EXPECT_EQ(tree->font().pointSizeF(), QApplication::font().pointSizeF());
    EXPECT_EQ(tree->font().family(), QApplication::font().family());

    f.rows({"1", "2", "3"}, {"first line\r\nsecond line\r\nthird line", "one", "two"});
    f.lv.ListView_AutoHeaderSize();
    QApplication::processEvents();
    const int memoRow = tree->visualItemRect(tree->topLevelItem(0)).height();
    const int plainRow = tree->visualItemRect(tree->topLevelItem(1)).height();
    EXPECT_EQ(memoRow, plainRow);
    EXPECT_LT(memoRow, 2 * tree->fontMetrics().height());
    EXPECT_EQ(f.lv.ListItemsText(0, 1), "first line\r\nsecond line\r\nthird line");  // the value itself stays

    for (int refill = 0; refill < 2; ++refill) {
        f.lv.ListItemsClear();
        f.lv.ColumnHeaderClear();
        f.lv.ColumnHeaderAdd(0, QString(), 80, "ID", 0);
        f.lv.ColumnHeaderAdd(1, QString(), 80, "Name", 0);
        EXPECT_EQ(tree->columnCount(), 2) << "an empty extra column after a refill";
        f.rows(std::vector<QString>(60, "12345"), std::vector<QString>(60, "short"));
        f.lv.ListView_AutoHeaderSize();
        QApplication::processEvents();
        const int right = tree->header()->sectionViewportPosition(1) + tree->header()->sectionSize(1);
        EXPECT_EQ(right, tree->viewport()->width()) << "refill " << refill;
    }
}

TEST(ListViewLook, SortingShowsTheArrowAndKeepsTheSelectedRowInView) {
    ListFixture f;
    f.lv.ColumnHeaderAdd(0, QString(), 80, "Name", 0);
    f.host.show();
    std::vector<QString> names;
    for (int i = 0; i < 200; ++i) names.push_back(QStringLiteral("n%1").arg(i, 3, 10, QLatin1Char('0')));
    f.rows(names);
    f.lv.LV_SetIndex(5);  // near the top; a descending sort puts it near the bottom
    ASSERT_TRUE(f.lv.ListView_SortItem(0, 1, 0));
    QApplication::processEvents();
    QTreeWidget* tree = f.lv.listWidget();
    EXPECT_TRUE(tree->header()->isSortIndicatorShown());
    EXPECT_EQ(tree->header()->sortIndicatorSection(), 0);
    EXPECT_EQ(tree->header()->sortIndicatorOrder(), Qt::DescendingOrder);
    const int selected = f.lv.ListItemsSelectIndex();
    ASSERT_EQ(f.lv.ListItemsText(selected, 0), "n005");
    EXPECT_TRUE(tree->viewport()->rect().intersects(tree->visualItemRect(tree->topLevelItem(selected))));
}
