#pragma once
// The list the dictionary editor, the dictionary picker and the table designer share: six
// columns, one row per ColumnSpec; the dictionary's lists sort by a header click with the
// direction alternating.
#include <vector>

#include "designers/column_spec.h"

class QWidget;

namespace quarnel {

class clsListViewEX;

// Creates the list in `host` with its style and its six columns; without `sortingHeaders` a
// header click does nothing.
void S_CreateDictionaryList(clsListViewEX& list, QWidget* host, bool sortingHeaders = true);

// Replaces the rows with `entries`, the list not redrawn meanwhile.
void S_FillDictionaryList(clsListViewEX& list, const std::vector<ColumnSpec>& entries);

// The row's six cells, trimmed.
ColumnSpec F_DictionaryRow(const clsListViewEX& list, int row);
void S_SetDictionaryRow(clsListViewEX& list, int row, const ColumnSpec& entry);
std::vector<ColumnSpec> F_DictionaryRows(const clsListViewEX& list);

// Sorts by the column: sizes as numbers, the rest as text; each click turns the direction.
void S_SortDictionaryList(clsListViewEX& list, int column);

}  // namespace quarnel
