#include "browser/object_drop.h"

#include "core/app_state.h"
#include "core/sql_exec.h"
#include "core/sql_log.h"
#include "core/statements.h"
#include "ui/message_service.h"

namespace quarnel {

int F_DropObject(const QString& name, const QString& type) {
    const QString sql = F_DropStatement(name, type);
    if (sql.isEmpty()) return -1;
    S_WriteTrace(sql, QStringLiteral("メイン画面"));
    QString errorText;
    int32_t affected = 0;
    if (!F_ExecSQL(sql, errorText, false, affected)) return -1;
    if (!appState().gOptNoMsg)
        MessageService::instance().information(nullptr, name + QStringLiteral(" を削除しました"), appState().gAppTitle);
    return 0;
}

}  // namespace quarnel
