#include "output/definition_sql_insert.h"

#include <QStringList>

#include <algorithm>

#include "catalog/table_def_types.h"
#include "core/app_state.h"
#include "jet/ado/recordset.h"
#include "jet/ado/value_text.h"

namespace quarnel {

QString F_InsertSQLValue(const jet::Value& value, const ColumnInfo& column) {
    if (value.isNull()) return QStringLiteral("NULL");
    const QString text = QString::fromStdString(jet::ado::valueText(value));
    switch (column.Kind) {
        case kKindText: return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
        case kKindDateTime: return QLatin1Char('#') + text + QLatin1Char('#');
        // The value's own decimal text, not a round trip through a double, so currency and
        // 28-digit decimals keep every digit.
        case kKindNumber:
        case kKindYesNo: return text;
        default: return column.IsNullable ? QStringLiteral("NULL") : QString();
    }
}

jet::Result<QString> F_InsertSQLLine(const QString& objectName, const jet::ado::Recordset& row) {
    const AppState& s = appState();
    const auto known = static_cast<size_t>(std::max(0, s.gColumnCount + 1));
    return F_InsertSQLLine(objectName, row,
                           std::vector<ColumnInfo>(s.gColumns.begin(),
                                                   s.gColumns.begin() + std::min(known, s.gColumns.size())));
}

jet::Result<QString> F_InsertSQLLine(const QString& objectName, const jet::ado::Recordset& row,
                                     const std::vector<ColumnInfo>& columns) {
    QStringList values;
    size_t i = 0;
    for (const auto& field : row.Fields()) {
        auto v = field.Value();
        if (!v.isOk()) return v.error();
        values << (i < columns.size() ? F_InsertSQLValue(**v, columns[i]) : QStringLiteral("NULL"));
        ++i;
    }
    return QStringLiteral("INSERT INTO ") + objectName + QStringLiteral(" VALUES(") + values.join(QStringLiteral(", ")) +
           QStringLiteral(");\r\n");
}

}  // namespace quarnel
