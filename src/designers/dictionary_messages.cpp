#include "designers/dictionary_messages.h"

#include "core/app_state.h"
#include "ui/message_service.h"

namespace quarnel {

void S_WarnDictionaryReadFailed(QWidget* parent, const QString& description) {
    MessageService::instance().warning(parent, QStringLiteral("カラム辞書情報の取得失敗！\r\n\r\n") + description,
                                       appState().gAppTitle);
}

}  // namespace quarnel
