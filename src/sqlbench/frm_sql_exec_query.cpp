#include "sqlbench/frm_sql_exec_query.h"

#include "jet/ado/recordset.h"
#include "util/cp932.h"

namespace quarnel {

namespace {

QueryText failed(jet::Error error) {
    QueryText out;
    out.end = QueryEnd::Failed;
    out.error = std::move(error);
    return out;
}

QueryText readOpenQuery(jet::ado::Recordset& rs, bool header, const std::atomic<bool>& abandon) {
    QueryText out;
    std::string text;
    if (header) {
        const char* separator = "";
        for (const auto& field : rs.Fields()) {
            text += separator + field.Name();
            separator = "\t";
        }
        text += "\r\n";
    }
    // Counted as the text grows: measuring the whole text before every row would make a long
    // result quadratic.
    std::size_t bytes = qrnl::cp932::byteLength(text);
    int rows = 0;
    while (!rs.IsEOF()) {
        if (abandon.load()) {
            out.end = QueryEnd::Abandoned;
            return out;
        }
        if (bytes > kQueryTextLimit) {
            out.end = QueryEnd::SizeLimit;
            break;
        }
        auto row = rs.GetString(jet::ado::adClipString, 1, "\t", "\r", "");
        if (!row.isOk()) return failed(row.error());
        text += *row;
        text += "\r\n";
        bytes += qrnl::cp932::byteLength(*row) + 2;
        if (++rows == kQueryRowLimit) {
            out.end = QueryEnd::RowLimit;
            break;
        }
    }
    out.text = QString::fromStdString(text);
    return out;
}

}  // namespace

BackgroundQuery::BackgroundQuery(std::string sql, std::string connectString, bool header)
    : result_(std::make_shared<QueryText>()),
      runner_(std::move(sql), std::move(connectString),
              [result = result_, header](jet::ado::Recordset& rs, const std::atomic<bool>& abandoned) {
                  *result = readOpenQuery(rs, header, abandoned);
                  return result->end == QueryEnd::Failed ? jet::Status(result->error) : jet::Status::ok();
              }) {}

QueryText BackgroundQuery::take() {
    const jet::Status status = runner_.status();
    if (!status.isOk() && result_->end != QueryEnd::Failed) return failed(status.error());
    return std::move(*result_);
}

}  // namespace quarnel
