#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include "browser/frm_main.h"
#include "core/options.h"
#include "core_fixture.h"
#include "main_fixture.h"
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

namespace {

struct ScreenKeysCase {
    const char* prefix;
    WindowKeys (*keys)();
};

const ScreenKeysCase kSizeKeepingScreens[] = {
    {"MAIN", mainScreenKeys}, {"EXE_SQL", sqlScreenKeys}, {"MASTER_A", searchScreenKeys}};

QPoint offsetOnScreen(const QWidget& w) { return w.frameGeometry().topLeft() - w.screen()->geometry().topLeft(); }

}  // namespace

TEST_F(CoreWindowPosition, WithSavingOnAWindowReopensWhereAndAsLargeAsItWasLeft) {
    state().gOptSavePos = true;
    for (const auto& screen : kSizeKeepingScreens) {
        SCOPED_TRACE(screen.prefix);
        QWidget before;
        before.resize(200, 150);
        S_RestoreWindowPosition(&before, screen.keys());
        before.move(before.screen()->geometry().topLeft() + QPoint(45, 60));
        before.resize(510, 330);
        S_SaveWindowPosition(&before, screen.keys());

        QWidget after;
        after.resize(200, 150);
        S_RestoreWindowPosition(&after, screen.keys());
        EXPECT_EQ(offsetOnScreen(after), QPoint(45, 60));
        EXPECT_EQ(after.size(), QSize(510, 330));
        EXPECT_EQ(F_IniGet("Position", QString(screen.prefix) + "_HEIGHT", "", state().gIniPath),
                  QString::number(twips(after, 330)));
    }
}

TEST_F(CoreWindowPosition, WithSavingOffStoredPositionsAreIgnoredAndKept) {
    const QString ini = state().gIniPath;
    F_IniPut("Position", "MAIN_LEFT", "150", ini);
    F_IniPut("Position", "MAIN_TOP", "300", ini);
    F_IniPut("Position", "MAIN_WIDTH", "9000", ini);
    QWidget w;
    w.resize(400, 300);
    S_RestoreWindowPosition(&w, mainScreenKeys());
    const QRect screen = w.screen()->geometry();
    EXPECT_EQ(w.size(), QSize(400, 300));  // the designed size, not the stored or default one
    EXPECT_NEAR(w.x() - screen.left(), (screen.width() - 400) / 2, 2);
    EXPECT_NEAR(w.y() - screen.top(), (screen.height() - 300) / 2, 2);

    w.move(screen.topLeft() + QPoint(5, 5));
    S_SaveWindowPosition(&w, mainScreenKeys());
    EXPECT_EQ(F_IniGet("Position", "MAIN_LEFT", "", ini), "150");
    EXPECT_EQ(F_IniGet("Position", "MAIN_WIDTH", "", ini), "9000");
}

TEST_F(CoreWindowPosition, AScreenThatKeepsOnlyItsPositionKeepsItsDesignedSize) {
    state().gOptSavePos = true;
    const QString ini = state().gIniPath;
    QWidget w;
    w.resize(320, 240);
    F_IniPut("Position", "MASTER_B_LEFT", QString::number(twips(w, 30)), ini);
    F_IniPut("Position", "MASTER_B_TOP", "-1", ini);  // centred vertically
    S_RestoreWindowPosition(&w, recordEditorKeys());
    const QRect screen = w.screen()->geometry();
    EXPECT_EQ(w.size(), QSize(320, 240));
    EXPECT_EQ(w.x() - screen.left(), 30);
    EXPECT_NEAR(w.y() - screen.top(), (screen.height() - 240) / 2, 2);

    S_SaveWindowPosition(&w, recordEditorKeys());
    EXPECT_EQ(F_IniGet("Position", "MASTER_B_TOP", "", ini), QString::number(twips(w, w.y() - screen.top())));
    EXPECT_EQ(F_IniGet("Position", "MASTER_B_WIDTH", "none", ini), "none");
}

TEST_F(CoreWindowPosition, UnreadableStoredValuesCountAsTheirLeadingNumber) {
    state().gOptSavePos = true;
    const QString ini = state().gIniPath;
    F_IniPut("Position", "LOGIN_LEFT", "abc", ini);                 // no number: 0
    F_IniPut("Position", "LOGIN_TOP", "  300 twips", ini);          // the leading number
    QWidget w;
    w.resize(300, 200);
    S_RestoreWindowPosition(&w, loginScreenKeys());
    EXPECT_EQ(w.x() - w.screen()->geometry().left(), 0);
    EXPECT_EQ(w.y() - w.screen()->geometry().top(), pixels(w, 300));
}

TEST_F(CoreWindowPosition, AMinimisedWindowLeavesTheLastNormalPosition) {
    state().gOptSavePos = true;
    const QString ini = state().gIniPath;
    F_IniPut("Position", "EXE_SQL_LEFT", "600", ini);
    QWidget w;
    w.resize(300, 200);
    w.showMinimized();
    S_SaveWindowPosition(&w, sqlScreenKeys());
    EXPECT_EQ(F_IniGet("Position", "EXE_SQL_LEFT", "", ini), "600");
    EXPECT_EQ(F_IniGet("Position", "EXE_SQL_WIDTH", "none", ini), "none");
}

namespace {
struct MainScreenPosition : ::testing::Test, quarnel::testing::ConnectedFixture {
    bool reconnect() {
        appState().gConn = std::make_shared<jet::ado::Connection>();
        return static_cast<bool>(appState().gConn->Open(appState().gConnectString.toStdString()));
    }
};
}  // namespace

TEST_F(MainScreenPosition, WithSAVEPOnTheMainScreenReopensWhereItWasClosed) {
    QRNL_CONNECT_OR_SKIP(*this, "jet4/northwind.mdb");
    const QString ini = appState().gIniPath;
    F_IniPut("Option", "SAVEP", "yes", ini);  // anything but FALSE turns saving on
    S_LoadOptions();
    ASSERT_TRUE(appState().gOptSavePos);
    QRect closedAt;
    QString leftTwips;
    {
        frmMain first;
        first.S_Load();
        // No stored size yet: the designed size, or wider where the labels need it.
        EXPECT_EQ(first.width(), std::max(pixels(first, 8820), first.minimumWidth()));
        first.move(first.screen()->geometry().topLeft() + QPoint(70, 80));
        first.resize(first.width() + 100, first.height() + 50);
        closedAt = QRect(offsetOnScreen(first), first.size());
        leftTwips = QString::number(twips(first, 70));
        first.close();
    }
    EXPECT_EQ(F_IniGet("Position", "MAIN_LEFT", "", ini), leftTwips);
    ASSERT_TRUE(reconnect());
    frmMain second;
    second.S_Load();
    EXPECT_EQ(QRect(offsetOnScreen(second), second.size()), closedAt);
    second.close();
}
