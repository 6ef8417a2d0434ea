#include "core/stop_box.h"

#include <QApplication>

namespace quarnel {

void F_PrepareStopBox(QProgressDialog& box) {
    box.setObjectName(QStringLiteral("frmRunning"));
    box.setWindowTitle(QApplication::applicationDisplayName());
    box.setWindowModality(Qt::ApplicationModal);
    box.setMinimumDuration(0);
    box.setAutoClose(false);
    box.setAutoReset(false);
    box.show();
}

void F_ShowStopping(QProgressDialog& box) {
    box.setCancelButton(nullptr);
    box.setLabelText(QStringLiteral("中止しています…"));
}

}  // namespace quarnel
