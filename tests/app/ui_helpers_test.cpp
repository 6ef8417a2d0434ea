#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QProgressBar>
#include <QStatusBar>
#include <QWidget>

#include "app/support/scripted_messages.h"
#include "ui/cls_control.h"
#include "ui/cls_form.h"
#include "ui/cls_list_box_ex.h"
#include "ui/cls_prg_bar.h"
#include "ui/cls_status_bar.h"

using namespace quarnel;

TEST(PrgBar, CreateNeedsAParentAndValuesStayInRange) {
    clsPrgBar orphan;
    orphan.Create(0, 0, 100, 10, true, false);
    EXPECT_EQ(orphan.bar(), nullptr);

    QWidget screen;
    clsPrgBar bar;
    bar.SetParentObject(&screen);
    bar.Create(5, 6, 100, 10, true, false);
    ASSERT_NE(bar.bar(), nullptr);
    EXPECT_EQ(bar.bar()->geometry(), QRect(5, 6, 100, 10));
    struct Step {
        long max, min, value;
        long expectMin, expectMax, expectValue;
    };
    const Step steps[] = {
        {0, 0, 150, 0, 100, 100},      // a maximum of 0 keeps 100; beyond it goes to the end
        {200000, 10, -5, 10, 200000, 10},  // a large range is kept whole; negative goes to the start
        {50, 60, 30, 10, 50, 30},      // a minimum not below the maximum is ignored
    };
    for (const Step& s : steps) {
        bar.SetRange(s.max, s.min);
        bar.setValue(s.value);
        EXPECT_EQ(bar.Minimum(), s.expectMin);
        EXPECT_EQ(bar.Maximum(), s.expectMax);
        EXPECT_EQ(bar.Value(), s.expectValue);
        EXPECT_EQ(bar.bar()->value(), s.expectValue);
    }
    bar.Destroy();
    EXPECT_EQ(bar.bar(), nullptr);
}

TEST(StatusBar, OneBarPerScreenWithItsText) {
    QWidget form;
    form.resize(300, 200);
    clsStatusBar status;
    EXPECT_TRUE(status.F_CreateStatusBar(&form, true));
    EXPECT_FALSE(status.F_CreateStatusBar(&form, true));
    status.S_SetTextStatusBar(QStringLiteral("出力中..."));
    EXPECT_EQ(status.Text(), QStringLiteral("出力中..."));
    form.resize(500, 300);
    status.S_ReSizeStatusBar(&form);
    EXPECT_EQ(status.bar()->geometry().bottom(), 299);
    EXPECT_EQ(status.bar()->width(), 500);

    QMainWindow window;
    clsStatusBar windowStatus;
    EXPECT_TRUE(windowStatus.F_CreateStatusBar(&window, false));
    EXPECT_EQ(window.statusBar(), windowStatus.bar());
}

TEST(Form, TopmostModesAndLoadedScreens) {
    clsForm form;
    auto* screen = new QWidget();
    screen->setObjectName(QStringLiteral("frmSample"));
    EXPECT_FALSE(form.F_SetFormTop(screen, 2));
    EXPECT_FALSE(screen->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(form.F_SetFormTop(screen, 0));
    EXPECT_TRUE(screen->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(form.F_SetFormTop(screen, 1));
    EXPECT_FALSE(screen->windowFlags() & Qt::WindowStaysOnTopHint);
    screen->hide();
    EXPECT_TRUE(form.F_CheckDispForm(QStringLiteral("frmSample")));
    EXPECT_FALSE(form.F_CheckDispForm(QStringLiteral("frmsample")));
    delete screen;
    EXPECT_FALSE(form.F_CheckDispForm(QStringLiteral("frmSample")));
}

TEST(Control, UpDownWritesWholeNumbersAndWraps) {
    QWidget form;
    auto* text = new QLineEdit(&form);
    text->setObjectName(QStringLiteral("txtNum"));
    UpDownControl* updown = gClsControl().F_UpDownCreate(&form, text, 3, 1, 3, false);
    ASSERT_NE(updown, nullptr);
    EXPECT_EQ(text->text(), "3");
    updown->StepUp();
    EXPECT_EQ(text->text(), "1");
    updown->StepDown();
    EXPECT_EQ(text->text(), "3");
    updown->StepDown();
    EXPECT_EQ(text->text(), "2");
    gClsControl().S_UpDownDestroy(updown);
    gClsControl().S_UpDownDestroy(nullptr);
}

TEST(Control, MissingTextBoxGivesNullAndWarnsOnlyWhenAsked) {
    ScopedScriptedMessages messages;
    QWidget form;
    EXPECT_EQ(gClsControl().F_UpDownCreate(&form, nullptr, 10, 0, 0, false), nullptr);
    EXPECT_TRUE(messages->shown.empty());
    EXPECT_EQ(gClsControl().F_UpDownCreate(&form, nullptr, 10, 0, 0, true), nullptr);
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_EQ(messages->lastText(), QStringLiteral("91\r\nオブジェクト変数または With ブロック変数が設定されていません。"));
}

TEST(ListBoxEX, SelectedCountsAndSelectAllByListStyle) {
    QListWidget single, multi, checks;
    single.setSelectionMode(QAbstractItemView::SingleSelection);
    multi.setSelectionMode(QAbstractItemView::MultiSelection);
    checks.setSelectionMode(QAbstractItemView::MultiSelection);
    for (QListWidget* list : {&single, &multi, &checks}) list->addItems({"a", "b", "c"});
    for (int i = 0; i < 3; ++i) {
        checks.item(i)->setFlags(checks.item(i)->flags() | Qt::ItemIsUserCheckable);
        checks.item(i)->setCheckState(Qt::Unchecked);
    }
    const clsListBoxEX& lb = gClsListBoxEX();
    EXPECT_EQ(lb.F_LB_GetSelectedNum(&single, false), -1);
    EXPECT_EQ(lb.F_LB_GetSelectedNum(&checks, false), 0);
    multi.item(1)->setSelected(true);
    EXPECT_EQ(lb.F_LB_GetSelectedNum(&multi, false), 1);

    EXPECT_EQ(lb.F_LB_AllSelect(&multi, 1, false), 0);
    EXPECT_EQ(lb.F_LB_GetSelectedNum(&multi, false), 3);
    EXPECT_EQ(lb.F_LB_AllSelect(&checks, 1, false), 0);
    EXPECT_EQ(lb.F_LB_GetSelectedNum(&checks, false), 3);
    EXPECT_EQ(lb.F_LB_AllSelect(&checks, 0, false), 0);
    EXPECT_EQ(lb.F_LB_GetSelectedNum(&checks, false), 0);
    EXPECT_EQ(checks.count(), 3);
    EXPECT_EQ(checks.item(2)->text(), "c");
    EXPECT_EQ(lb.F_LB_AllSelect(&single, 1, false), -1);
}

TEST(ListBoxEX, TextExistsComparesWholeTextsIgnoringCase) {
    QListWidget list;
    list.addItems({"ABC", "DEF "});
    struct Case {
        const char* text;
        bool found;
    };
    const Case cases[] = {{"abc", true}, {"ABC", true}, {"def", false}, {"DEF ", true}, {"AB", false}, {"", false}};
    for (const Case& c : cases)
        EXPECT_EQ(gClsListBoxEX().F_LB_TextExists(&list, QString::fromUtf8(c.text), false), c.found) << c.text;
    QListWidget empty;
    EXPECT_FALSE(gClsListBoxEX().F_LB_TextExists(&empty, "x", false));
}

TEST(ListBoxEX, MissingListFailsQuietlyUnlessAsked) {
    ScopedScriptedMessages messages;
    EXPECT_EQ(gClsListBoxEX().F_LB_GetSelectedNum(nullptr, false), -1);
    EXPECT_EQ(gClsListBoxEX().F_LB_AllSelect(nullptr, 1, false), 0);
    EXPECT_FALSE(gClsListBoxEX().F_LB_TextExists(nullptr, "a", false));
    EXPECT_TRUE(messages->shown.empty());
    gClsListBoxEX().F_LB_TextExists(nullptr, "a", true);
    EXPECT_EQ(messages->shown.size(), 1u);
}
