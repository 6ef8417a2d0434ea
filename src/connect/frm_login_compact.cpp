// The connection screen's "MDB最適化" items: the selected file compacted where it lies, in the
// format of the item, its previous state kept as the .BAK file beside it.
#include <QLineEdit>

#include "connect/frm_login.h"
#include "core/app_state.h"
#include "core/background_task.h"
#include "jet/ado/dao_compaction.h"
#include "ui/error_box.h"
#include "ui/file_list.h"
#include "ui/folder_list.h"
#include "ui/message_service.h"

namespace quarnel {

namespace {

jet::Status compactOnce(QWidget* parent, const QString& path, int format, const QString& password, bool& stopped) {
    return F_RunWithProgressBox(
        parent, QStringLiteral("MDBファイルを最適化しています…"),
        [&](const jet::CancelFlag& stop, TaskProgress& progress) -> jet::Status {
            jet::ado::CompactRequest request;
            request.path = path.toStdString();
            request.format = format;
            request.password = password.toStdString();
            request.cancel = &stop;
            request.progress = [&progress](const jet::CompactionProgress& p) {
                progress.set(QString::fromStdString(p.step), p.rowsDone, p.rowsTotal);
            };
            return jet::ado::CompactDatabase(request).status();
        },
        &stopped);
}

}  // namespace

void frmLogin::S_CompactDatabase(int index) {
    const QString& title = appState().gAppTitle;
    if (fileSelect_->count() == 0) {
        MessageService::instance().warning(this, QStringLiteral("対象となるファイルがありません！"), title);
        return;
    }
    const QString fileName = fileSelect_->FileName();
    if (fileName.isEmpty()) {
        MessageService::instance().warning(this, QStringLiteral("対象となるファイルを選択して下さい！"), title);
        return;
    }
    const QString folder = dirSelect_->Path();
    const QString path = (folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/')) + fileName;
    const int format = index == 0 ? jet::ado::kDbVersion30 : jet::ado::kDbVersion40;

    bool stopped = false;
    jet::Status done = compactOnce(this, path, format, QString(), stopped);
    // A password-protected file opens only on the second attempt, with the password as typed.
    if (!done && !stopped && !txtPassword_->text().trimmed().isEmpty())
        done = compactOnce(this, path, format, txtPassword_->text(), stopped);
    fileSelect_->Refresh();
    fileSelect_->selectName(fileName);
    if (stopped) return;
    if (!done) {
        MessageService::instance().warning(
            this, ErrorText(done.error().number, QString::fromStdString(done.error().description)), title);
        return;
    }
    MessageService::instance().information(this, QStringLiteral("最適化しました。"), title);
}

}  // namespace quarnel
