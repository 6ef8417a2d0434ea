// The connection screen's "MDB最適化" items: the selected file compacted in place with its .BAK
// beside it, the exact messages, and the second attempt with the password exactly as typed.
#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QLineEdit>

#include "login_fixture.h"
#include "ui/file_list.h"

namespace quarnel::testing {
namespace {

struct CompactCase {
    const char* file;
    const char* typed;  // the password box
    const char* expected;  // the last message, or its beginning
    bool compacted;
};

// Puts `file` as db.mdb into the data folder, loads the screen on it and picks the item.
void compactWith(LoginFixture& f, const CompactCase& c, int item) {
    f.putIni("DataBase", "Path", f.dataDir.path());
    f.load();
    f.control<QLineEdit>("txtPassword")->setText(QString::fromUtf8(c.typed));
    f.control<QAction>(item == 0 ? "mnuCompact_0" : "mnuCompact_1")->trigger();
}

TEST(LoginCompact, NoFileOrNoSelectionIsRefused) {
    LoginFixture f;
    f.putIni("DataBase", "Path", f.dataDir.path());
    f.load();
    f.control<QAction>("mnuCompact_1")->trigger();
    EXPECT_EQ(f.messages->lastText(), "対象となるファイルがありません！");
    EXPECT_EQ(f.messages->shown.back().icon, MsgIcon::Warning);

    ASSERT_FALSE(copyTestDatabase("jet4/testV2000.mdb", f.dataDir.path(), "db.mdb").isEmpty());
    f.control<FileList>("FileSelect")->Refresh();
    f.control<FileList>("FileSelect")->setCurrentRow(-1);
    f.control<QAction>("mnuCompact_1")->trigger();
    EXPECT_EQ(f.messages->lastText(), "対象となるファイルを選択して下さい！");
}

TEST(LoginCompact, CompactsTheSelectedFileWithThePasswordAsTypedOnTheSecondAttempt) {
    const CompactCase cases[] = {
        {"jet4/testV2000.mdb", "", "最適化しました。", true},
        // The first attempt has no password; the second takes the box's text untrimmed.
        {"jet4/password2000.mdb", "password", "最適化しました。", true},
        {"jet4/password2000.mdb", " password ", "-2147217843\r\nパスワードが正しくありません。", false},
        {"jet4/password2000.mdb", "", "-2147217843\r\nパスワードが正しくありません。", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " typed '" + c.typed + "'");
        LoginFixture f;
        const QString path = copyTestDatabase(c.file, f.dataDir.path(), "db.mdb");
        if (path.isEmpty()) GTEST_SKIP() << "test data missing";
        QFile original(path);
        ASSERT_TRUE(original.open(QIODevice::ReadOnly));
        const QByteArray before = original.readAll();
        original.close();
        compactWith(f, c, 1);
        EXPECT_EQ(f.messages->lastText(), QString::fromUtf8(c.expected));
        EXPECT_EQ(f.messages->shown.size(), 1u);  // a failed first attempt is not shown
        EXPECT_EQ(f.messages->shown.back().icon, c.compacted ? MsgIcon::Information : MsgIcon::Warning);
        const QString backup = f.dataDir.path() + "/db.BAK";
        EXPECT_EQ(QFile::exists(backup), c.compacted);
        EXPECT_FALSE(QFile::exists(f.dataDir.path() + "/db.TMP"));
        if (c.compacted) {
            QFile kept(backup);
            ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
            EXPECT_TRUE(kept.readAll() == before);
        } else {
            ASSERT_TRUE(original.open(QIODevice::ReadOnly));
            EXPECT_TRUE(original.readAll() == before);
        }
        EXPECT_EQ(f.control<FileList>("FileSelect")->FileName(), "db.mdb");
    }
}

}  // namespace
}  // namespace quarnel::testing

// The box a compaction shows while it runs, for the documentation (QRNL_SCREENSHOT_DIR).
#include <QApplication>
#include <QProgressDialog>
#include <QTimer>

#include <atomic>
#include <thread>

#include "core/background_task.h"
#include "screenshot_support.h"

namespace quarnel::testing {
namespace {

TEST(LoginCompactScreenshots, ProgressBoxWithItsStopButton) {
    QRNL_SCREENSHOT_FOLDER_OR_SKIP(target);
    LoginFixture f;
    frmLogin& login = f.load();
    login.show();
    std::atomic<bool> shot{false};
    QTimer::singleShot(600, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QProgressDialog*>(w); box && box->isVisible()) {
                QApplication::processEvents();
                EXPECT_TRUE(box->grab().save(target + "/compact_progress.png"));
            }
        shot = true;
    });
    jet::Status s = F_RunWithProgressBox(&login, QStringLiteral("MDBファイルを最適化しています…"),
                                         [&](const jet::CancelFlag&, TaskProgress& progress) {
                                             progress.set(QStringLiteral("テーブル '受注' の行のコピー"), 120000, 200000);
                                             while (!shot) std::this_thread::sleep_for(std::chrono::milliseconds(10));
                                             return jet::Status::ok();
                                         });
    EXPECT_TRUE(s.isOk());
    EXPECT_TRUE(QFile::exists(target + "/compact_progress.png"));
}

}  // namespace
}  // namespace quarnel::testing
