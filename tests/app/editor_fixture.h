#pragma once
// The record editor opened from the data search screen on a copy of a test database, driven
// through its named controls, and the outside readers every changed file is checked with.
#include <gtest/gtest.h>

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>

#include <optional>
#include <ostream>

#include "data/frm_master_b.h"
#include "search_fixture.h"

// Failures show texts as texts.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace quarnel::testing {

struct EditorFixture : SearchFixture {
    frmMasterB* editor() const { return screen->recordEditor(); }
    QLineEdit* field(int i) const { return editor()->findChild<QLineEdit*>(QStringLiteral("txtField_%1").arg(i)); }
    QPushButton* nullBox(int i) const {
        return editor()->findChild<QPushButton*>(QStringLiteral("chkNull_%1").arg(i));
    }
    QPushButton* editorButton(const QString& name) const { return editor()->findChild<QPushButton*>(name); }

    // Searches for every row and selects the one whose first cell is `key`.
    void selectRow(const QString& key) const {
        button("cmdSearchA_0")->click();
        for (int r = 0; r < list().ListItemsCount(); ++r)
            if (list().ListItemsText(r, 0) == key) {
                list().LV_SetIndex(r);
                return;
            }
        ADD_FAILURE() << "no row " << key.toStdString();
    }
    void openMode(int mode) const { button(QStringLiteral("cmdMode_%1").arg(mode))->click(); }
    // Types the texts into the fields in order; "NULL" ticks the NULL box instead, nullptr skips.
    void fill(std::initializer_list<const char*> texts) const {
        int i = 0;
        for (const char* text : texts) {
            if (text && QString::fromUtf8(text) == QLatin1String("NULL")) {
                if (!nullBox(i)->isChecked()) nullBox(i)->click();
            } else if (text) {
                field(i)->setText(QString::fromUtf8(text));
            }
            ++i;
        }
    }
    void execute() const { editorButton(QStringLiteral("cmdExe"))->click(); }
    QString listRow(int row) const { return screen->F_RowText(row); }
};

inline QString toolOutput(const QString& program, const QStringList& args, int* exitCode) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    if (!p.waitForFinished(300000)) {
        *exitCode = -1;
        return QStringLiteral("did not finish");
    }
    *exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return QString::fromUtf8(p.readAll());
}

// qrnl check and Jackcess both find the file sound (Jackcess only where Java is installed).
inline void expectSoundFile(const QString& path) {
    int code = 0;
    const QString check = toolOutput(QStringLiteral(QRNL_BINARY_DIR "/src/qrnl"), {"check", path}, &code);
    EXPECT_EQ(code, 0) << check.toStdString();
    const QString jk = mainTestDataDir() + QStringLiteral("/../tools/jackcess/jk");
    if (!QFile::exists(jk) || QStandardPaths::findExecutable("java").isEmpty()) return;
    const QString verify = toolOutput(jk, {"verify", path}, &code);
    EXPECT_EQ(code, 0) << verify.toStdString();
}

// mdb-export's rows of a table (no header, dates as yyyy-mm-dd hh:mm:ss), or nullopt without
// mdbtools.
inline std::optional<QStringList> mdbRows(const QString& path, const QString& table) {
    if (QStandardPaths::findExecutable("mdb-export").isEmpty()) return std::nullopt;
    int code = 0;
    const QString out = toolOutput(QStringLiteral("mdb-export"),
                                   {"-H", "-D", "%Y-%m-%d %H:%M:%S", "-T", "%Y-%m-%d %H:%M:%S", path, table}, &code);
    EXPECT_EQ(code, 0) << out.toStdString();
    return out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// mdb-export reads exactly the rows of the original test file `relative`, less the rows whose
// first cell is one of `droppedKeys`, plus `added`, in any order.
inline void expectTableRows(const QString& path, const QString& relative, const QString& table,
                            const QStringList& droppedKeys, const QStringList& added) {
    const auto now = mdbRows(path, table);
    const auto before = mdbRows(mainTestDataDir() + QStringLiteral("/mdb/") + relative, table);
    if (!now || !before) return;
    QStringList expected;
    for (const QString& row : *before) {
        bool dropped = false;
        for (const QString& key : droppedKeys) dropped = dropped || row.startsWith(key + QLatin1Char(','));
        if (!dropped) expected << row;
    }
    expected << added;
    QStringList actual = *now;
    expected.sort();
    actual.sort();
    EXPECT_EQ(actual.join(QLatin1Char('\n')).toStdString(), expected.join(QLatin1Char('\n')).toStdString());
}

}  // namespace quarnel::testing
