#include "designers/design_name_rule.h"

#include "core/app_state.h"
#include "designers/column_spec.h"
#include "ui/message_service.h"
#include "util/cp932.h"

namespace quarnel {

bool F_CheckDesignName(const QString& name, const QString& kindText, NameKind kind, QWidget* parent) {
    const QString trimmed = F_TrimBlanks(name);
    const QString title = appState().gAppTitle;
    if (trimmed.isEmpty()) {
        MessageService::instance().warning(parent, kindText + QStringLiteral("を入力して下さい！"), title);
        return false;
    }
    if (qrnl::cp932::byteLength(trimmed.toStdString()) > static_cast<std::size_t>(kDesignNameMaxBytes)) {
        MessageService::instance().warning(parent, kindText + QStringLiteral("が長すぎます！(最大128バイト)"), title);
        return false;
    }
    return F_CheckName(trimmed, static_cast<int>(kind), parent);
}

}  // namespace quarnel
