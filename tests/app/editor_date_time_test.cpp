// The date and time assistant, prepared from a field's text and answered through its buttons.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QPushButton>
#include <QTimer>

#include "data/frm_date_time.h"
#include "ui/cls_dt_picker.h"

using namespace quarnel;

namespace {

// Opens the assistant on `input`, lets `act` work on the shown window, and returns its answer.
template <typename Act>
QString answer(const QString& input, Act act) {
    frmDateTime form;
    QTimer::singleShot(0, &form, [&form, act] {
        act(form);
        if (form.isVisible()) form.reject();
    });
    return form.F_InputDateTime(input);
}

void click(frmDateTime& form, const char* name) { form.findChild<QPushButton*>(name)->click(); }
void untick(frmDateTime& form, const char* name) { form.findChild<QCheckBox*>(name)->setChecked(false); }

}  // namespace

TEST(DateTimeAssistant, ReturnsThePresetValueInFullForm) {
    EXPECT_EQ(answer("2003/2/5 9:03", [](frmDateTime& f) { click(f, "cmdExe_0"); }), "2003/02/05 09:03:00");
    EXPECT_EQ(answer("2003/2/5 21:03:07", [](frmDateTime& f) {
                  untick(f, "chkUse_1");
                  click(f, "cmdExe_0");
              }),
              "2003/02/05");
    // A time alone lies on the zero date.
    EXPECT_EQ(answer("13:45", [](frmDateTime& f) {
                  untick(f, "chkUse_1");
                  click(f, "cmdExe_0");
              }),
              "1899/12/30");
    EXPECT_EQ(answer("13:45", [](frmDateTime& f) {
                  untick(f, "chkUse_0");
                  click(f, "cmdExe_0");
              }),
              "13:45:00");
}

TEST(DateTimeAssistant, CancelGivesBackTheTrimmedInput) {
    EXPECT_EQ(answer("abc", [](frmDateTime& f) { click(f, "cmdExe_1"); }), "abc");
    EXPECT_EQ(answer("  2003/02/05 ", [](frmDateTime& f) { click(f, "cmdExe_1"); }), "2003/02/05");
    EXPECT_EQ(answer(" x ", [](frmDateTime& f) { f.close(); }), "x");
}

TEST(DateTimeAssistant, NeitherPartEmptiesAndUnreadableTextStartsNow) {
    EXPECT_EQ(answer("2003/02/05", [](frmDateTime& f) {
                  untick(f, "chkUse_0");
                  untick(f, "chkUse_1");
                  click(f, "cmdExe_0");
              }),
              "");
    const QDateTime before = QDateTime::currentDateTime();
    QDateTime shown;
    const QString time = answer("", [&shown](frmDateTime& f) {
        shown = QDateTime(f.datePicker().Value().date(), f.timePicker().Value().time());
        untick(f, "chkUse_0");
        click(f, "cmdExe_0");
    });
    EXPECT_LE(std::abs(before.secsTo(shown)), 5);
    const QTime picked = QTime::fromString(time, "HH:mm:ss");
    ASSERT_TRUE(picked.isValid()) << time.toStdString();
    EXPECT_LE(std::abs(picked.secsTo(before.time())), 5);
}

TEST(DateTimeAssistant, PickersTakeTheirLookAndValue) {
    QWidget host;
    host.resize(200, 10);
    clsDTPicker picker;
    picker.setStyle(clsDTPicker::ShortDateSpin);
    picker.setPictureBox(&host);
    ASSERT_TRUE(picker.Create());
    EXPECT_GE(host.height(), QFontMetrics(host.font()).height() + 8);
    EXPECT_FALSE(picker.picker()->calendarPopup());
    picker.setValue(QDateTime(QDate(2001, 2, 3), QTime(4, 5, 6)));
    EXPECT_EQ(picker.picker()->text(), "2001/02/03");
    EXPECT_EQ(picker.Value().date(), QDate(2001, 2, 3));
    // A second Create replaces the first picker.
    picker.setStyle(clsDTPicker::LongDateCalendar);
    ASSERT_TRUE(picker.Create());
    QApplication::processEvents();
    EXPECT_EQ(host.findChildren<QDateTimeEdit*>().size(), 1);
    EXPECT_TRUE(picker.picker()->calendarPopup());
}
