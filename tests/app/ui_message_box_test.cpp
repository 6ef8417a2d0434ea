// The app's own message boxes: Qt's buttons in Japanese, the whole title shown, and centred on
// the screen when raised before any window is on it.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetrics>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>
#include <QTranslator>

#include "ui/message_service.h"
#include "ui/qt_translations.h"

using namespace quarnel;

namespace {

struct SeenBox {
    QStringList buttons;
    QRect frame;
    int width = 0;
};

// Shows a question through the real service and reads the box before answering No.
SeenBox askAndLook(QWidget* parent, const QString& title) {
    SeenBox seen;
    QTimer::singleShot(0, [&seen] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        for (QAbstractButton* b : box->buttons()) seen.buttons << b->text().remove(QLatin1Char('&'));
        seen.frame = box->frameGeometry();
        seen.width = box->width();
        box->button(QMessageBox::No)->click();
    });
    WidgetMessageService service;
    EXPECT_EQ(service.message(parent, QStringLiteral("削除しますか？"), title, MsgIcon::Question, MsgButtons::YesNo,
                              MsgAnswer::No),
              MsgAnswer::No);
    return seen;
}

}  // namespace

TEST(MessageBoxes, JapaneseButtonsTheWholeTitleAndCentredBeforeAnyWindowShows) {
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
    QTranslator* translator = S_LoadQtTranslations();
    if (!translator) GTEST_SKIP() << "Qt's Japanese translations are not installed (qt6-translations-l10n)";
    const QString title = QStringLiteral("Quarnel for Access データベース管理ツール");
    QWidget hiddenParent;  // a screen not shown yet
    const SeenBox seen = askAndLook(&hiddenParent, title);
    QCoreApplication::removeTranslator(translator);
    delete translator;
    QLocale::setDefault(previous);

    ASSERT_EQ(seen.buttons.size(), 2);
    EXPECT_TRUE(seen.buttons.filter(QStringLiteral("はい")).size() == 1) << seen.buttons.join(',').toStdString();
    EXPECT_TRUE(seen.buttons.filter(QStringLiteral("いいえ")).size() == 1) << seen.buttons.join(',').toStdString();
    QFont bold = QApplication::font();
    bold.setBold(true);
    EXPECT_GE(seen.width, QFontMetrics(bold).horizontalAdvance(title));
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_LE((seen.frame.center() - screen.center()).manhattanLength(), 40)
        << "box at " << seen.frame.x() << "," << seen.frame.y() << " on a screen centred at " << screen.center().x()
        << "," << screen.center().y();
}
