#include "data/record_reader.h"

#include <QStringList>

#include <chrono>
#include <memory>
#include <vector>

#include "catalog/table_def_types.h"
#include "core/query_runner.h"
#include "data/record_statements.h"
#include "jet/ado/recordset.h"
#include "jet/ado/value_text.h"
#include "ui/error_box.h"

namespace quarnel {

namespace {

const QString kCrLf = QStringLiteral("\r\n");
// One row by its key: waited for like the search's count.
constexpr auto kUntilDone = std::chrono::hours(24 * 365);

struct RowsRead {
    RecordText record;
    int rows = 0;  // 0, 1, or 2 for "more than one"
};

// Runs on the query's thread.
jet::Status readOneRow(jet::ado::Recordset& rs, const std::vector<int>& kinds, RowsRead& out) {
    if (rs.IsEOF()) return {};
    out.rows = 1;
    int i = 0;
    for (const auto& field : rs.Fields()) {
        const int kind = i < static_cast<int>(kinds.size()) ? kinds[static_cast<size_t>(i)] : kKindText;
        ++i;
        QString value;
        bool isNull = kind == kKindUnsupported;
        if (!isNull) {
            auto got = field.Value();
            if (!got.isOk()) return got.error();
            isNull = (*got)->isNull();
            if (!isNull) value = QString::fromStdString(jet::ado::valueText(**got));
        }
        value.remove(QLatin1Char('\r'));
        value.remove(QLatin1Char('\n'));
        out.record.values << (isNull ? QString() : value);
        out.record.markers << (isNull ? QStringLiteral("NULL") : QString());
    }
    if (jet::Status moved = rs.MoveNext(); !moved.isOk()) return moved;
    if (!rs.IsEOF()) out.rows = 2;
    return {};
}

}  // namespace

RecordRead F_ReadRecord(const QString& sql, const QString& connectString, std::span<const ColumnInfo> columns) {
    std::vector<int> kinds;
    for (const ColumnInfo& c : columns) kinds.push_back(c.Kind);
    auto read = std::make_shared<RowsRead>();
    QueryRunner runner(sql.toStdString(), connectString.toStdString(),
                       [read, kinds](jet::ado::Recordset& rs, const std::atomic<bool>&) {
                           return readOneRow(rs, kinds, *read);
                       });
    runner.waitFor(kUntilDone);
    if (jet::Status s = runner.status(); !s.isOk())
        return {{}, ErrorText(s.error().number, QString::fromStdString(s.error().description))};
    if (read->rows > 1)
        return {{},
                QStringLiteral("この条件のデータが２件以上あります。") + kCrLf +
                    QStringLiteral("メイン画面のオプション「カラム最大表示数」を増やしてください！")};
    const QString text = F_JoinRecordText(read->record);
    if (read->record.values.join(QLatin1Char('\t')).isEmpty() && read->record.markers.join(QLatin1Char('\t')).isEmpty())
        return {{}, QStringLiteral("データがありません！")};
    return {text, {}};
}

}  // namespace quarnel
