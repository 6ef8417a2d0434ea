#include "core/row_count.h"

#include <memory>

#include <QApplication>

#include "core/background_wait.h"
#include "core/query_runner.h"
#include "jet/ado/recordset.h"

namespace quarnel {

namespace {

// The first field of the first row as a 32-bit integer; -1 when there is no row.
jet::Result<int> firstCount(jet::ado::Recordset& rs) {
    if (rs.IsEOF() || rs.Fields().Count() == 0) return -1;
    auto first = (*rs.Fields().Item(0))->Value();
    if (!first.isOk()) return first.error();
    const jet::Value& v = **first;
    switch (v.kind()) {
        case jet::ValueKind::Long: return static_cast<int>(v.asLong());
        case jet::ValueKind::Integer: return static_cast<int>(v.asInteger());
        case jet::ValueKind::Byte: return static_cast<int>(v.asByte());
        default: return jet::Error(jet::err::TypeMismatch, "型が一致しません。");
    }
}

}  // namespace

jet::Result<int> F_CountRows(const QString& sql, const QString& connectString) {
    auto count = std::make_shared<jet::Result<int>>(-1);
    QueryRunner runner(sql.toStdString(), connectString.toStdString(),
                       [count](jet::ado::Recordset& rs, const std::atomic<bool>&) {
                           *count = firstCount(rs);
                           return count->status();
                       });
    // The screen that asks has nothing to show before the count, but the user may stop a slow one.
    F_WaitWithStopBox(runner, QApplication::activeWindow(), QStringLiteral("件数を数えています…"));
    if (jet::Status s = runner.status(); !s.isOk()) return s.error();
    return *count;
}

}  // namespace quarnel
