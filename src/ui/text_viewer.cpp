#include "ui/text_viewer.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "ui/message_service.h"
#include "ui/shell_open.h"
#include "util/cp932.h"

namespace quarnel {

bool S_ShowTextFile(QWidget* parent, const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QByteArray bytes = file.readAll();
    const QString text = QString::fromStdString(qrnl::cp932::decode(std::string_view(bytes.constData(), bytes.size())));

    auto* viewer = new QDialog(parent);
    viewer->setObjectName(QStringLiteral("frmTextViewer"));
    viewer->setAttribute(Qt::WA_DeleteOnClose);
    viewer->setWindowTitle(QFileInfo(path).fileName());
    auto* layout = new QVBoxLayout(viewer);
    auto* body = new QPlainTextEdit(viewer);
    body->setObjectName(QStringLiteral("txtBody"));
    body->setReadOnly(true);
    body->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    body->setPlainText(text);
    layout->addWidget(body);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, viewer);
    QObject::connect(buttons, &QDialogButtonBox::rejected, viewer, &QDialog::close);
    layout->addWidget(buttons);
    viewer->resize(720, 520);
    viewer->show();
    return true;
}

bool S_OpenTextFile(QWidget* parent, const QString& path, const QString& title) {
    if (OpenFileWithDesktop(path)) return true;
    if (S_ShowTextFile(parent, path)) return true;
    MessageService::instance().warning(parent, QStringLiteral("ファイルを開けませんでした。\r\n") + path, title);
    return false;
}

}  // namespace quarnel
