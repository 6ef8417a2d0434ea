// The export loop without a screen: pieces, the stop, and a failure that leaves the target alone.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "catalog/table_def_types.h"
#include "jet/ado/recordset.h"
#include "output/export_loop.h"
#include "output/text_data_line.h"

using namespace quarnel;
using jet::Value;

namespace {

std::unique_ptr<jet::ado::Recordset> rowsOf(int count, size_t width = 10) {
    std::vector<jet::ado::FieldInfo> fields(2);
    fields[0].name = "ID";
    fields[1].name = "Text";
    std::vector<std::vector<Value>> rows;
    for (int i = 1; i <= count; ++i) rows.push_back({Value::longInt(i), Value::text(std::string(width, 'x'))});
    return jet::ado::Recordset::fromRows(fields, std::make_unique<jet::ado::VectorRowStream>(rows));
}

QByteArray bytesOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

struct LoopFixture : ::testing::Test {
    QTemporaryDir dir;
    QString target() const { return dir.path() + QStringLiteral("/out.csv"); }
    ExportJob job() const {
        ExportJob j;
        j.path = target();
        j.line = [](const jet::ado::Recordset& rs) { return F_TextDataLine(rs, {kKindNumber, kKindText}, ','); };
        return j;
    }
    void writeTarget(const QByteArray& bytes) {
        QFile f(target());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // Nothing but the target: no temporary file stays behind.
    QStringList files() const { return QDir(dir.path()).entryList(QDir::Files); }
};

}  // namespace

TEST_F(LoopFixture, AStopKeepsTheCompleteLinesBeforeIt) {
    writeTarget("old");
    std::atomic<bool> stop{false};
    std::atomic<long> done{0};
    ExportJob j = job();
    const RowLine line = j.line;
    int built = 0;
    j.line = [&](const jet::ado::Recordset& rs) {
        if (++built == 2) stop.store(true);  // Stop pressed while the second row is written
        return line(rs);
    };
    auto rs = rowsOf(5, 3);
    auto outcome = F_WriteRows(*rs, j, stop, done);
    ASSERT_TRUE(outcome.isOk());
    EXPECT_EQ(outcome->end, ExportOutcome::End::Stopped);
    EXPECT_EQ(outcome->rows, 2);
    EXPECT_EQ(bytesOf(target()), QByteArray("\"1\",\"xxx\"\r\n\"2\",\"xxx\"\r\n"));
    EXPECT_EQ(files(), QStringList{QStringLiteral("out.csv")});
}

TEST_F(LoopFixture, AFailureAfterSomePiecesLeavesTheTargetAsItWas) {
    writeTarget("old");
    std::atomic<bool> stop{false};
    std::atomic<long> done{0};
    ExportJob j = job();
    const RowLine line = j.line;
    int built = 0;
    j.line = [&](const jet::ado::Recordset& rs) -> jet::Result<std::string> {
        if (++built == 3000) return jet::Error(3021, "壊れた行");
        return line(rs);
    };
    auto rs = rowsOf(5000, 100);  // a piece every 600 rows or so: several pieces go out first
    auto outcome = F_WriteRows(*rs, j, stop, done);
    ASSERT_FALSE(outcome.isOk());
    EXPECT_EQ(outcome.error().number, 3021);
    EXPECT_EQ(bytesOf(target()), QByteArray("old"));
    EXPECT_EQ(files(), QStringList{QStringLiteral("out.csv")});
}

TEST_F(LoopFixture, ARowThatFillsTheLastPieceLeavesNothingToSay) {
    std::atomic<bool> stop{false};
    std::atomic<long> done{0};
    // A line of 65,537 characters fills a piece by itself; after it the buffer is empty.
    auto rs = rowsOf(1, 65537 - 8);
    auto outcome = F_WriteRows(*rs, job(), stop, done);
    ASSERT_TRUE(outcome.isOk());
    EXPECT_EQ(outcome->end, ExportOutcome::End::Done);
    EXPECT_TRUE(outcome->lastPieceEmpty);
    EXPECT_EQ(bytesOf(target()).size(), 65537);

    auto small = rowsOf(3);
    auto second = F_WriteRows(*small, job(), stop, done);
    ASSERT_TRUE(second.isOk());
    EXPECT_FALSE(second->lastPieceEmpty);
}

TEST_F(LoopFixture, AReadOnlyTargetIsAWriteErrorBeforeAnyRow) {
    writeTarget("old");
    QFile::setPermissions(target(), QFile::ReadOwner);
    std::atomic<bool> stop{false};
    std::atomic<long> done{0};
    auto rs = rowsOf(2);
    auto outcome = F_WriteRows(*rs, job(), stop, done);
    ASSERT_TRUE(outcome.isOk());
    ASSERT_TRUE(outcome->writeError.has_value());
    EXPECT_EQ(F_WriteErrorText(*outcome->writeError), QStringLiteral("読取専用ファイルです。"));
    EXPECT_EQ(bytesOf(target()), QByteArray("old"));
}
