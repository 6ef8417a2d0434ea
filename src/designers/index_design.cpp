#include "designers/index_design.h"

#include "core/identifiers.h"
#include "core/statements.h"

namespace quarnel {

namespace {
const QChar kAscending(u'昇');
const QChar kDescending(u'降');
constexpr int kMarkLength = 3;
}  // namespace

QString F_AscendingItem(const QString& column) { return QStringLiteral("昇順　") + column; }

QString F_ToggledDirection(const QString& item) {
    if (item.isEmpty()) return item;
    return (F_IsAscendingItem(item) ? kDescending : kAscending) + item.mid(1);
}

bool F_IsAscendingItem(const QString& item) { return item.startsWith(kAscending); }

QString F_ItemColumnName(const QString& item) { return item.mid(kMarkLength); }

QString F_DesignedIndexSQL(const QString& indexName, bool unique, const QString& table,
                           const QStringList& tickedItems) {
    QStringList columns;
    for (const QString& item : tickedItems) columns << F_IndexColumnSQL(F_ItemColumnName(item), F_IsAscendingItem(item));
    return F_CreateIndexStatement(F_Bracket(indexName), unique, F_QuoteName(table), columns.join(QStringLiteral(", ")));
}

}  // namespace quarnel
