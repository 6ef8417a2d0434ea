// The main screen's ways into the table designer and table alteration.
#include "browser/frm_main.h"
#include "designers/frm_alter.h"
#include "designers/frm_create_tbl.h"

namespace quarnel {

void frmMain::S_OpenTableDesigner() { frmCreateTBL::S_Show(this, false); }

// The designer copies the columns of the selected table's definition; without a selection, or
// when the definition cannot be read (the load has said why), it does not open.
void frmMain::S_CloneTable() {
    if (F_SelectedName().isEmpty() || !loadSelectedDefinition()) return;
    frmCreateTBL::S_Show(this, true);
}

void frmMain::S_AlterTable() {
    if (!requireSelection() || !requireTableKind()) return;
    frmAlter::S_Open(this, F_SelectedName());
}

}  // namespace quarnel
