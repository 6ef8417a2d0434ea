#include <gtest/gtest.h>

#include <QLockFile>
#include <QTemporaryDir>

#include <sys/wait.h>
#include <unistd.h>

#include "core/single_instance.h"
#include "login_fixture.h"

using namespace quarnel;

TEST(SingleInstance, SecondHolderIsRefusedUntilTheFirstEnds) {
    QTemporaryDir dir;
    const QString lock = dir.filePath("app.lock");
    auto first = std::make_unique<SingleInstance>(lock);
    EXPECT_TRUE(first->tryAcquire());
    EXPECT_TRUE(first->tryAcquire());
    SingleInstance second(lock);
    EXPECT_FALSE(second.tryAcquire());
    first.reset();
    EXPECT_TRUE(second.tryAcquire());
}

TEST(SingleInstance, LockOfACrashedRunIsTakenOver) {
    QTemporaryDir dir;
    const QString lock = dir.filePath("app.lock");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        QLockFile held(lock);
        held.tryLock(0);
        _exit(0);  // ends without unlocking, as a crash would
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(QFile::exists(lock));
    SingleInstance next(lock);
    EXPECT_TRUE(next.tryAcquire());
}

TEST(SingleInstance, SecondStartOfTheScreenIsRefusedWithItsWarning) {
    quarnel::testing::LoginFixture f;
    QTemporaryDir dir;
    SingleInstance running(dir.filePath("app.lock"));
    ASSERT_TRUE(running.tryAcquire());
    SingleInstance starting(dir.filePath("app.lock"));
    f.login = std::make_unique<frmLogin>();
    f.login->setSingleInstance(&starting);
    EXPECT_FALSE(f.login->S_Load());
    ASSERT_EQ(f.messages->shown.size(), 1u);
    EXPECT_EQ(f.messages->lastText(), "二重起動はできません。");
    EXPECT_EQ(f.messages->shown[0].icon, MsgIcon::Warning);
    EXPECT_FALSE(QFile::exists(appState().gIniPath));
}
