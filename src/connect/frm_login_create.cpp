// The connection screen's "MDB作成" items: a new, empty database file, made as ADOX's Create
// makes one, in the folder the folder list shows.
#include <QApplication>

#include "connect/frm_login.h"
#include "core/app_state.h"
#include "jet/ado/catalog_create.h"
#include "jet/ado/connection_string.h"
#include "ui/error_box.h"
#include "ui/file_list.h"
#include "ui/folder_list.h"
#include "ui/message_service.h"

namespace quarnel {

void frmLogin::S_CreateMDB(int index) {
    MessageService& messages = MessageService::instance();
    const auto answer = messages.input(this,
                                       QStringLiteral("作成するファイルの名前を入力して下さい。") + QStringLiteral("\r\n") +
                                           QStringLiteral("(現在フォルダリストで選択しているフォルダに作成されます)"),
                                       QStringLiteral("MDBファイルの作成"), QStringLiteral("SAMPLE.MDB"));
    if (!answer) return;
    const QString name = answer->trimmed();
    if (name.isEmpty()) return;
    const QString folder = dirSelect_->Path();
    const QString path = (folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/')) + name;

    jet::ado::ConnectionSettings settings;
    settings.provider = index == 0 ? jet::ado::Provider::Jet351 : jet::ado::Provider::Jet40;
    settings.dataSource = path.toStdString();
    // Quoted by the provider's rules where needed, so a name holding ';' stays part of the path.
    const std::string connectString = jet::ado::buildConnectionString(settings);

    // A new file is a few pages: made at once, with the hourglass meanwhile.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const jet::Status status = jet::ado::createCatalog(connectString);
    QApplication::restoreOverrideCursor();
    if (!status) {
        messages.warning(this, ErrorText(status.error().number, QString::fromStdString(status.error().description)),
                         appState().gAppTitle);
        return;
    }
    messages.message(this, QStringLiteral("完了しました"), QStringLiteral("Quarnel"), MsgIcon::None, MsgButtons::Ok,
                     MsgAnswer::Ok);
    fileSelect_->Refresh();
}

}  // namespace quarnel
