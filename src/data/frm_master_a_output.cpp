// The data search screen's file output and import commands: both work on the definition this
// screen loaded.
#include <QPlainTextEdit>

#include "data/frm_master_a.h"
#include "output/frm_import.h"
#include "output/frm_output_a.h"

namespace quarnel {

void frmMasterA::S_OpenFileOutput() {
    // The box keeps LF line ends; the WHERE text travels with the CRLF the screens exchange.
    QString where = txtSQL_->toPlainText();
    where.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    frmOutputA::S_Init(this, tableName_, where);
}

void frmMasterA::S_OpenImport() { frmImport::S_Init(this, tableName_); }

}  // namespace quarnel
