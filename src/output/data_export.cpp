#include "output/data_export.h"

#include <vector>

#include "core/app_state.h"
#include "jet/ado/recordset.h"
#include "output/definition_sql_insert.h"
#include "output/export_loop.h"
#include "output/text_data_line.h"

namespace quarnel {

namespace {

// The loaded definition's columns, copied for the reading thread.
std::vector<ColumnInfo> loadedColumns() {
    const AppState& s = appState();
    const size_t count = static_cast<size_t>(std::max(0, s.gColumnCount + 1));
    return {s.gColumns.begin(), s.gColumns.begin() + static_cast<std::ptrdiff_t>(std::min(count, s.gColumns.size()))};
}

ExportJob jobFor(const DataExportTarget& target) {
    ExportJob job;
    job.sql = target.query;
    job.countSql = target.countQuery;
    job.connectString = appState().gConnectString;
    job.path = target.path;
    return job;
}

}  // namespace

void S_OutputTextData(QWidget* parent, const DataExportTarget& target, bool header, char separator,
                      clsPrgBar* progress) {
    std::vector<int> kinds;
    for (const ColumnInfo& c : loadedColumns()) kinds.push_back(c.Kind);
    ExportJob job = jobFor(target);
    if (header) {
        const int last = appState().gColumnCount;
        job.header = [last, separator](const jet::ado::Recordset& rs) { return F_TextDataHeader(rs, last, separator); };
    }
    job.line = [kinds, separator](const jet::ado::Recordset& rs) { return F_TextDataLine(rs, kinds, separator); };
    S_RunExport(parent, job, progress);
}

void S_OutputInsertSQL(QWidget* parent, const DataExportTarget& target, const QString& objectName,
                       clsPrgBar* progress) {
    ExportJob job = jobFor(target);
    job.line = [columns = loadedColumns(), objectName](const jet::ado::Recordset& rs) -> jet::Result<std::string> {
        auto line = F_InsertSQLLine(objectName, rs, columns);
        if (!line.isOk()) return line.error();
        return line->toStdString();
    };
    S_RunExport(parent, job, progress);
}

}  // namespace quarnel
