// The main screen's file output and import commands and its bulk output screen.
#include "browser/frm_main.h"
#include "catalog/table_def.h"
#include "core/app_state.h"
#include "output/frm_import.h"
#include "output/frm_output_a.h"
#include "output/frm_output_z.h"
#include "ui/message_service.h"

namespace quarnel {

namespace {

// Loads the selected object's definition as the file output and import screens expect it: a
// table's, or a view's with its text. False after a failure, which is shown.
bool loadSelectedDefinition(QWidget* owner, const QString& name, bool isTable) {
    AppState& s = appState();
    s.gIsTable = isTable;
    bool hasUnsupported = false;
    const QString failure = S_LoadTableDef(name, {.defaults = true, .viewDefinition = !isTable}, hasUnsupported);
    if (failure.isEmpty()) return true;
    MessageService::instance().warning(owner, failure, s.gAppTitle);
    return false;
}

}  // namespace

void frmMain::S_OpenFileOutput() {
    if (!requireSelection()) return;
    const QString name = F_SelectedName();
    if (!loadSelectedDefinition(this, name, ObjectKind() == 0)) return;
    frmOutputA::S_Init(this, name, QString());
}

void frmMain::S_OpenImport() {
    if (!requireSelection()) return;
    const QString name = F_SelectedName();
    if (!loadSelectedDefinition(this, name, ObjectKind() == 0)) return;
    frmImport::S_Init(this, name);
}

void frmMain::S_OpenBulkOutput() { frmOutputZ::S_Show(this); }

}  // namespace quarnel
