#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include "core_fixture.h"
#include "core/settings.h"
#include "core/window_position.h"
#include "util/window_position.h"

using namespace quarnel;
using quarnel::testing::CoreFixture;

namespace {
double dpiOf(const QWidget& w) { return w.screen()->logicalDotsPerInch(); }
long twips(const QWidget& w, int pixels) { return qrnl::F_PixelsToTwips(pixels, dpiOf(w)); }
int pixels(const QWidget& w, long twips) { return static_cast<int>(qrnl::F_TwipsToPixels(twips, dpiOf(w))); }
}  // namespace

using CoreWindowPosition = CoreFixture;

TEST_F(CoreWindowPosition, WithoutSavingTheWindowIsCentredAndNothingIsWritten) {
    QWidget w;
    w.resize(400, 300);
    S_RestoreWindowPosition(&w, loginScreenKeys());
    const QRect screen = w.screen()->geometry();
    EXPECT_NEAR(w.x() - screen.left(), (screen.width() - 400) / 2, 2);
    EXPECT_NEAR(w.y() - screen.top(), (screen.height() - 300) / 2, 2);
    S_SaveWindowPosition(&w, loginScreenKeys());
    EXPECT_FALSE(QFileInfo::exists(state().gIniPath));
}

TEST_F(CoreWindowPosition, SavedKeysPlaceAndSizeTheWindowAndAreWrittenBack) {
    state().gOptSavePos = true;
    const QString ini = state().gIniPath;
    F_IniPut("Position", "MAIN_LEFT", "-1", ini);
    F_IniPut("Position", "MAIN_TOP", "300", ini);
    F_IniPut("Position", "MAIN_WIDTH", "0", ini);
    QWidget w;
    w.resize(100, 100);
    S_RestoreWindowPosition(&w, mainScreenKeys());
    EXPECT_EQ(w.width(), pixels(w, 8820));   // a width of 0 gives the default size
    EXPECT_EQ(w.height(), pixels(w, 5970));  // so does a missing height
    EXPECT_EQ(w.y() - w.screen()->geometry().top(), pixels(w, 300));

    w.move(w.screen()->geometry().topLeft() + QPoint(30, 40));
    S_SaveWindowPosition(&w, mainScreenKeys());
    EXPECT_EQ(F_IniGet("Position", "MAIN_LEFT", "", ini), QString::number(twips(w, w.frameGeometry().left() - w.screen()->geometry().left())));
    EXPECT_EQ(F_IniGet("Position", "MAIN_WIDTH", "", ini), QString::number(twips(w, w.width())));
    EXPECT_EQ(F_IniGet("Position", "LOGIN_LEFT", "none", ini), "none");
}
