// The main screen's first size and smallest size leave every label whole in the system font.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>

#include <memory>

#include "browser/frm_main.h"
#include "main_fixture.h"

using namespace quarnel;
using quarnel::testing::ConnectedFixture;

namespace {

// Buttons and check boxes narrower than their label's need, by name.
QStringList cutLabels(const QWidget& window) {
    QStringList cut;
    for (auto* b : window.findChildren<QAbstractButton*>())
        if (b->isVisibleTo(&window) && !b->text().isEmpty() && b->width() < b->sizeHint().width())
            cut << b->objectName() + QStringLiteral(" \"") + b->text() + QStringLiteral("\"");
    return cut;
}

}  // namespace

TEST(MainScreenLayout, EveryLabelFitsAtTheFirstSizeAndAtTheSmallest) {
    for (int pointSize : {9, 12}) {
        ConnectedFixture f;
        if (!f.connect(QStringLiteral("jet4/northwind.mdb"))) GTEST_SKIP() << "test database jet4/northwind.mdb missing";
        const QFont systemFont = QApplication::font();
        QFont font = systemFont;
        font.setPointSize(pointSize);
        QApplication::setFont(font);
        auto screen = std::make_unique<frmMain>();
        screen->S_Load();
        screen->show();
        QApplication::processEvents();
        EXPECT_EQ(cutLabels(*screen), QStringList()) << "first size, " << pointSize << " pt";
        screen->resize(1, 1);  // as small as the window lets itself be made
        QApplication::processEvents();
        EXPECT_EQ(cutLabels(*screen), QStringList()) << "smallest size, " << pointSize << " pt";
        screen->close();
        screen.reset();
        QApplication::setFont(systemFont);
    }
}
