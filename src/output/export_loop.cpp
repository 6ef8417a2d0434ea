#include "output/export_loop.h"

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <memory>

#include "core/app_state.h"
#include "core/query_runner.h"
#include "core/row_count.h"
#include "jet/ado/recordset.h"
#include "ui/cls_prg_bar.h"
#include "ui/error_box.h"
#include "ui/message_service.h"
#include "util/cp932.h"
#include "util/io_error.h"
#include "util/replacing_file.h"

namespace quarnel {

namespace {

constexpr long kPieceCharacters = 65536;
constexpr auto kPoll = std::chrono::milliseconds(15);
const QString kStoppedText = QStringLiteral("出力処理を中断しました。(途中までのデータは出力)");

// The characters a UTF-8 text counts as a Basic string: one per code unit of UTF-16.
long utf16Length(const std::string& utf8) {
    long n = 0;
    for (unsigned char c : utf8) {
        if ((c & 0xC0) != 0x80) ++n;
        if (c >= 0xF0) ++n;  // a surrogate pair
    }
    return n;
}

class Pieces {
public:
    explicit Pieces(qrnl::ReplacingFile& file) : file_(file) {}
    void append(const std::string& line) {
        buffer_ += line;
        characters_ += utf16Length(line);
    }
    bool full() const { return characters_ > kPieceCharacters; }
    bool empty() const { return buffer_.empty(); }
    qrnl::Status write() {
        qrnl::Status s = file_.write(qrnl::cp932::encode(buffer_));
        buffer_.clear();
        characters_ = 0;
        return s;
    }

private:
    qrnl::ReplacingFile& file_;
    std::string buffer_;
    long characters_ = 0;
};

}  // namespace

QString F_WriteErrorText(const jet::Error& error) {
    const qrnl::Error readOnly = qrnl::readOnlyFileError();
    if (error.number == readOnly.number && error.description == readOnly.description)
        return QString::fromStdString(error.description);
    return ErrorText(error.number, QString::fromStdString(error.description));
}

jet::Result<ExportOutcome> F_WriteRows(jet::ado::Recordset& rs, const ExportJob& job, const std::atomic<bool>& stop,
                                       std::atomic<long>& rowsDone) {
    ExportOutcome outcome;
    if (rs.IsEOF()) {
        outcome.end = ExportOutcome::End::Empty;
        return outcome;
    }
    auto file = qrnl::ReplacingFile::begin(job.path.toStdString());
    if (!file.isOk()) {
        outcome.writeError = file.error();
        return outcome;
    }
    Pieces pieces(*file);
    if (job.header) {
        auto header = job.header(rs);
        if (!header.isOk()) return header.error();
        pieces.append(*header);
    }
    while (!rs.IsEOF()) {
        if (stop.load()) {
            outcome.end = ExportOutcome::End::Stopped;
            break;
        }
        auto line = job.line(rs);
        if (!line.isOk()) return line.error();
        pieces.append(*line);
        if (pieces.full()) {
            if (qrnl::Status s = pieces.write(); !s.isOk()) {
                outcome.writeError = s.error();
                return outcome;
            }
        }
        rowsDone.store(++outcome.rows);
        if (jet::Status moved = rs.MoveNext(); !moved.isOk()) return moved.error();
    }
    outcome.lastPieceEmpty = pieces.empty();
    if (!pieces.empty()) {
        if (qrnl::Status s = pieces.write(); !s.isOk()) {
            outcome.writeError = s.error();
            return outcome;
        }
    }
    if (qrnl::Status s = file->commit(); !s.isOk()) outcome.writeError = s.error();
    return outcome;
}

QString F_SheetFullText() {
    return QStringLiteral("Excelのシートの行数の上限(65,536行)に達しました。\r\n") + kStoppedText;
}

void S_RunRowExport(QWidget* parent, const RowExport& run, clsPrgBar* progress) {
    AppState& s = appState();
    MessageService& box = MessageService::instance();
    auto count = F_CountRows(run.countSql, run.connectString);
    if (!count.isOk()) {
        ShowErrorWarning(parent, count.error().number, QString::fromStdString(count.error().description), s.gAppTitle);
        return;
    }
    // One row would divide by zero below; it shows 0 % until the end.
    const long divisor = std::max(1, *count - 1);

    struct Shared {
        std::atomic<bool> stop{false};
        std::atomic<long> rows{0};
        std::optional<jet::Result<ExportOutcome>> outcome;
    };
    auto shared = std::make_shared<Shared>();
    QueryRunner runner(
        run.sql.toStdString(), run.connectString.toStdString(),
        [shared, write = run.write](jet::ado::Recordset& rs, const std::atomic<bool>&) {
            // The screen waits for the end, so the runner is never abandoned.
            shared->outcome = write(rs, shared->stop, shared->rows);
            return shared->outcome->status();
        },
        jet::ado::CursorType::ForwardOnly);
    while (!runner.waitFor(kPoll)) {
        QCoreApplication::processEvents();
        if (!s.gStopFlag) shared->stop.store(true);
        if (progress) progress->setValue(shared->rows.load() * 100 / divisor);
    }
    if (jet::Status failed = runner.status(); !failed.isOk()) {
        ShowErrorWarning(parent, failed.error().number, QString::fromStdString(failed.error().description),
                         s.gAppTitle);
        return;
    }
    const ExportOutcome& done = shared->outcome->value();
    if (progress) progress->setValue(done.rows * 100 / divisor);
    if (done.writeError) {
        box.warning(parent, F_WriteErrorText(*done.writeError), s.gAppTitle);
        return;
    }
    switch (done.end) {
        case ExportOutcome::End::Empty:
            box.information(parent, QStringLiteral("データはありません！"), s.gAppTitle);
            return;
        case ExportOutcome::End::SheetFull:
            box.information(parent, F_SheetFullText(), s.gAppTitle);
            return;
        default: break;
    }
    // The last row filling a piece leaves nothing to write at the end, and then nothing is said.
    if (done.lastPieceEmpty) return;
    if (done.end == ExportOutcome::End::Stopped)
        box.information(parent, kStoppedText, s.gAppTitle);
    else if (!s.gOptNoMsg)
        box.information(parent, QStringLiteral("出力しました。"), s.gAppTitle);
}

void S_RunExport(QWidget* parent, const ExportJob& job, clsPrgBar* progress) {
    S_RunRowExport(parent,
                   {job.sql, job.countSql, job.connectString,
                    [job](jet::ado::Recordset& rs, const std::atomic<bool>& stop, std::atomic<long>& rowsDone) {
                        return F_WriteRows(rs, job, stop, rowsDone);
                    }},
                   progress);
}

}  // namespace quarnel
