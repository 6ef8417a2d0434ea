// The data search screen's file output and import commands: both work on the definition this
// screen loaded.
#include <QPlainTextEdit>

#include "data/frm_master_a.h"
#include "data/frm_master_b.h"
#include "output/frm_import.h"
#include "output/frm_output_a.h"

namespace quarnel {

void frmMasterA::S_OpenFileOutput() {
    // The box keeps LF line ends; the WHERE text travels with the CRLF the screens exchange.
    QString where = txtSQL_->toPlainText();
    where.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    frmOutputA::S_Init(this, tableName_, where);
}

void frmMasterA::attachEditorFileOutput(frmMasterB* editor) {
    connect(editor, &frmMasterB::fileOutputRequested, editor, [editor](const QString& table, const QString& where) {
        frmOutputA::S_Init(editor, table, where);
    });
    editor->S_SetFileOutputAvailable(true);
}

void frmMasterA::S_OpenImport() { frmImport::S_Init(this, tableName_); }

}  // namespace quarnel
