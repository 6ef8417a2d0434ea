// The connection screen's "MDB作成" items: the name asked for, the file made in the folder the
// list shows in the format of the item, the notice or the error, and the file list refreshed.
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <optional>

#include "app/login_fixture.h"
#include "ui/file_list.h"

namespace quarnel::testing {
namespace {

const QString kPrompt = QStringLiteral("MDBファイルの作成: 作成するファイルの名前を入力して下さい。\r\n"
                                       "(現在フォルダリストで選択しているフォルダに作成されます)");

// The version byte of the definition page: 0 Jet 3, 1 Jet 4; -1 when there is no such file.
int versionByte(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return -1;
    QByteArray head = f.read(0x15);
    return head.size() == 0x15 ? head[0x14] : -1;
}

TEST(LoginCreate, MakesTheFileInTheListedFolderInTheItemsFormat) {
    struct Case {
        int item;
        std::optional<QString> answer;
        QString file;   // what must exist afterwards; empty: nothing is made
        int version;
        bool listed;    // shown under the pattern *.mdb
    };
    const Case cases[] = {
        {1, QString(" new2000.mdb "), "new2000.mdb", 1, true},
        {0, QString("old97.MDB"), "old97.MDB", 0, true},
        {1, QString("test"), "test", 1, false},  // no extension is added
        {1, QString("   "), "", -1, false},
        {0, std::nullopt, "", -1, false},
    };
    for (const Case& c : cases) {
        LoginFixture f;
        const QString folder = f.dataDir.path();
        f.putIni("DataBase", "Path", folder);
        f.load();
        f.messages->inputs = {c.answer};
        f.control<QAction>(c.item == 0 ? "mnuCreate_0" : "mnuCreate_1")->trigger();
        EXPECT_EQ(f.messages->prompts, QStringList{kPrompt});
        if (c.file.isEmpty()) {
            EXPECT_TRUE(f.messages->shown.empty());
            EXPECT_TRUE(QDir(folder).entryList(QDir::Files).isEmpty());
            continue;
        }
        EXPECT_EQ(versionByte(folder + "/" + c.file), c.version) << c.file.toStdString();
        EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{c.file});
        ASSERT_EQ(f.messages->shown.size(), 1u);
        EXPECT_EQ(f.messages->shown[0].text, "完了しました");
        EXPECT_EQ(f.messages->shown[0].title, "Quarnel");
        EXPECT_EQ(f.messages->shown[0].icon, MsgIcon::None);
        auto* files = f.control<FileList>("FileSelect");
        EXPECT_EQ(files->count(), c.listed ? 1 : 0);
    }
}

TEST(LoginCreate, AnExistingFileIsReportedAndKept) {
    LoginFixture f;
    const QString folder = f.dataDir.path();
    const QString path = folder + "/taken.mdb";
    {
        QFile existing(path);
        ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
        existing.write("keep me");
    }
    f.putIni("DataBase", "Path", folder);
    f.load();
    f.messages->inputs = {QString("taken.mdb")};
    f.control<QAction>("mnuCreate_1")->trigger();
    ASSERT_EQ(f.messages->shown.size(), 1u);
    EXPECT_EQ(f.messages->shown[0].text, "-2147217897\r\nデータベース '" + path + "' は既に存在します。");
    EXPECT_EQ(f.messages->shown[0].title, appState().gAppTitle);
    EXPECT_EQ(f.messages->shown[0].icon, MsgIcon::Warning);
    QFile kept(path);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("keep me"));
}

}  // namespace
}  // namespace quarnel::testing
