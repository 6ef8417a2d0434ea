#pragma once
// The index designer's column list and its statement. Each item of the list is a direction mark,
// "昇順　" (ascending) or "降順　" (descending), followed by the column name; the mark is always
// three characters, so the name is what follows them.
#include <QString>
#include <QStringList>

namespace quarnel {

// "昇順　" & column: how every column enters the list.
QString F_AscendingItem(const QString& column);
// The item with the other direction mark; the name is unchanged.
QString F_ToggledDirection(const QString& item);
bool F_IsAscendingItem(const QString& item);
QString F_ItemColumnName(const QString& item);

// "CREATE [UNIQUE ]INDEX [name]" CRLF "ON [table]([col] ASC, [col] DESC)" over the ticked items,
// in the order given.
QString F_DesignedIndexSQL(const QString& indexName, bool unique, const QString& table,
                           const QStringList& tickedItems);

}  // namespace quarnel
