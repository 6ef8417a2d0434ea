// The main screen's file output and import commands and its bulk output screen.
#include "browser/frm_main.h"
#include "output/frm_import.h"
#include "output/frm_output_a.h"
#include "output/frm_output_z.h"

namespace quarnel {

void frmMain::S_OpenFileOutput() {
    if (!requireSelection()) return;
    if (!loadSelectedDefinition()) return;
    frmOutputA::S_Init(this, F_SelectedName(), QString());
}

void frmMain::S_OpenImport() {
    if (!requireSelection()) return;
    if (!loadSelectedDefinition()) return;
    frmImport::S_Init(this, F_SelectedName());
}

void frmMain::S_OpenBulkOutput() { frmOutputZ::S_Show(this); }

}  // namespace quarnel
