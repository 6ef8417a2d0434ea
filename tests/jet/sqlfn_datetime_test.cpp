/*
 * Tests serial date arithmetic, where a serial counts days from 1899-12-30. splitSerial turns a
 * serial into calendar parts, serialFromParts and dateSerial build serials, and timeSerial builds
 * time fractions. weekdayOf gives the weekday and parseDateText reads date text. Text with no year
 * takes it from a ScopedFixedClock.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "jet/expr/datetime.h"
#include "jet/support/fixed_clock.h"

using namespace jet::sql;

// Each case splits a serial and then rebuilds it from the expected parts, checking both directions
// on the same data. For negative serials the whole part counts days back while the fraction counts
// time forward: -1.25 is 1899-12-29 at 6:00.
TEST(SqlDateTime, SerialsRoundTripThroughCalendarParts) {
    struct Case {
        double serial;
        DateParts parts;
    } cases[] = {
        {0.0, {1899, 12, 30, 0, 0, 0}},
        {1.0, {1899, 12, 31, 0, 0, 0}},
        {2.0, {1900, 1, 1, 0, 0, 0}},
        {60.0, {1900, 2, 28, 0, 0, 0}},  // no phantom 1900-02-29 in Jet
        {37626.378506944446, {2003, 1, 5, 9, 5, 3}},
        {-1.25, {1899, 12, 29, 6, 0, 0}},  // before the epoch the time still counts forward
        {-657434.0, {100, 1, 1, 0, 0, 0}},
        {2958465.0, {9999, 12, 31, 0, 0, 0}},
        {36585.0, {2000, 2, 29, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        DateParts p = splitSerial(c.serial);
        EXPECT_EQ(p.year, c.parts.year) << c.serial;
        EXPECT_EQ(p.month, c.parts.month) << c.serial;
        EXPECT_EQ(p.day, c.parts.day) << c.serial;
        EXPECT_EQ(p.hour, c.parts.hour) << c.serial;
        EXPECT_EQ(p.minute, c.parts.minute) << c.serial;
        EXPECT_EQ(p.second, c.parts.second) << c.serial;
        auto back = serialFromParts(c.parts);
        ASSERT_TRUE(back) << c.serial;
        EXPECT_NEAR(*back, c.serial, 1e-9);
    }
}

// Seconds are rounded, not cut off. 37626.99999999 is under half a second before midnight, so it
// becomes 0:00 on the 6th. -1.99999999 is 1899-12-29 plus almost a whole day, so it rounds to the
// 30th.
TEST(SqlDateTime, RoundingToTheSecondMayCarryIntoTheNextDay) {
    DateParts p = splitSerial(37626.99999999);
    EXPECT_EQ(p.day, 6);
    EXPECT_EQ(p.hour, 0);
    DateParts before = splitSerial(-1.99999999);  // 1899-12-29 at almost midnight
    EXPECT_EQ(before.day, 30);
    EXPECT_EQ(before.hour, 0);
}

// serialFromParts refuses out-of-range parts instead of rolling them over, and the year must be at
// least 100.
TEST(SqlDateTime, ImpossiblePartsAreRefused) {
    EXPECT_FALSE(serialFromParts({2003, 2, 29}));
    EXPECT_FALSE(serialFromParts({2003, 13, 1}));
    EXPECT_FALSE(serialFromParts({99, 1, 1}));
    EXPECT_FALSE(serialFromParts({2003, 1, 1, 24, 0, 0}));
}

TEST(SqlDateTime, DateSerialRollsOverAndExpandsTwoDigitYears) {
    struct Case {
        double y, m, d;
        double expected;
    } cases[] = {
        {2003, 1, 5, 37626}, {2003, 13, 1, 37987},  // month 13 = next January
        {2003, 3, 0, 37680},                        // day 0 = last day of February
        {2003, 0, 1, 37591},                        // month 0 = December before
        {3, 1, 5, 37626},                           // two-digit years 0-29 -> 2000s
        {99, 12, 31, 36525},                        // 30-99 -> 1900s
        {2003, 1, -1, 37620},
    };
    for (const Case& c : cases) {
        auto s = dateSerial(c.y, c.m, c.d);
        ASSERT_TRUE(s) << c.y << "/" << c.m << "/" << c.d;
        EXPECT_EQ(*s, c.expected) << c.y << "/" << c.m << "/" << c.d;
    }
    EXPECT_FALSE(dateSerial(10000, 1, 1));
    EXPECT_NEAR(timeSerial(25, 0, 0), 1 + 1.0 / 24, 1e-12);
    EXPECT_NEAR(timeSerial(0, -30, 0), -1 - 23.5 / 24, 1e-12);  // 1899-12-29 23:30
}

// Weekdays count from 1 at the chosen first day. With Monday (2) first, Sunday becomes 7. -1.5 is
// 1899-12-29 at noon, a Friday, so 6.
TEST(SqlDateTime, WeekdaysFollowTheFirstDayOfWeek) {
    EXPECT_EQ(weekdayOf(37626), 1);     // 2003-01-05 was a Sunday
    EXPECT_EQ(weekdayOf(37626, 2), 7);  // weeks from Monday
    EXPECT_EQ(weekdayOf(0), 7);         // 1899-12-30 was a Saturday
    EXPECT_EQ(weekdayOf(-1.5), 6);
}

// 13/1/2003 cannot be month/day, so it is read as 13 January, 37626 + 8 = 37634. An impossible
// date or time, such as 2003/02/29 or 25:00, is refused rather than rolled over.
TEST(SqlDateTime, DateTextsReadTheJapaneseWay) {
    qrnl::testing::ScopedFixedClock clock(37626.5);  // 2003-01-05 12:00
    struct Case {
        const char* text;
        DateOrder order;
        double expected;  // < -1e6 when unreadable
    } cases[] = {
        {"2003/01/05", DateOrder::YearMonthDay, 37626},
        {"2003-1-5", DateOrder::YearMonthDay, 37626},
        {"2003年1月5日", DateOrder::YearMonthDay, 37626},
        {"03/01/05", DateOrder::YearMonthDay, 37626},
        {"1/5", DateOrder::YearMonthDay, 37626},  // this year
        {"2003/01/05 9:05:03", DateOrder::YearMonthDay, 37626 + (9 * 3600 + 5 * 60 + 3) / 86400.0},
        {"9:05", DateOrder::YearMonthDay, (9 * 60 + 5) / 1440.0},
        {"午後 3:00", DateOrder::YearMonthDay, 15 / 24.0},
        {"3:00 PM", DateOrder::YearMonthDay, 15 / 24.0},
        {"12:00 AM", DateOrder::YearMonthDay, 0},
        {"1/5/2003", DateOrder::MonthDayYear, 37626},
        {"13/1/2003", DateOrder::MonthDayYear, 37634},  // impossible as m/d: read as d/m
        {"2003-01-05 23:59:59", DateOrder::MonthDayYear, 37626 + 86399 / 86400.0},
        {"5 Jan 2003", DateOrder::YearMonthDay, 37626},
        {"1899/12/29 06:00", DateOrder::YearMonthDay, -1.25},
        {"2003/02/29", DateOrder::YearMonthDay, -2e6},
        {"2003/01/05 25:00", DateOrder::YearMonthDay, -2e6},
        {"abc", DateOrder::YearMonthDay, -2e6},
        {"", DateOrder::YearMonthDay, -2e6},
        {"1/2/3/4", DateOrder::YearMonthDay, -2e6},
        {"12345", DateOrder::YearMonthDay, -2e6},
    };
    for (const Case& c : cases) {
        auto s = parseDateText(c.text, c.order);
        if (c.expected < -1e6) {
            EXPECT_FALSE(s) << c.text;
        } else {
            ASSERT_TRUE(s) << c.text;
            EXPECT_NEAR(*s, c.expected, 1e-9) << c.text;
        }
    }
}
