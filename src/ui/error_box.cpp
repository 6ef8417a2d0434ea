#include "ui/error_box.h"

#include <QCoreApplication>

#include "ui/message_service.h"

namespace quarnel {

QString ErrorText(long number, const QString& description) {
    return QString::number(number) + QStringLiteral("\r\n") + description;
}

void ShowErrorWarning(QWidget* parent, long number, const QString& description, const QString& title) {
    MessageService::instance().warning(parent, ErrorText(number, description),
                                       title.isEmpty() ? QCoreApplication::applicationName() : title);
}

QString ObjectNotSetDescription() {
    return QStringLiteral("オブジェクト変数または With ブロック変数が設定されていません。");
}

}  // namespace quarnel
