#include "designers/dictionary_list.h"

#include "ui/cls_list_view_ex.h"

namespace quarnel {

namespace {

enum Align { kLeft = 0, kRight = 1, kCentre = 2 };

struct DictionaryColumn {
    const char* header;
    int width;
    int align;
};

constexpr DictionaryColumn kColumns[kColumnSpecFields] = {
    {"カラム名", 170, kLeft}, {"データ型", 150, kLeft},  {"サイズ", 80, kRight},
    {"NULL", 45, kCentre},    {"DEFAULT", 100, kCentre}, {"一意", 45, kCentre},
};
constexpr int kSizeColumn = 2;

}  // namespace

void S_CreateDictionaryList(clsListViewEX& list, QWidget* host, bool sortingHeaders) {
    list.setTargetPictureBox(host);
    list.setViewStyle(1);
    list.setFullRowSelect(true);
    list.setGlidLine(true);
    list.setSingleSel(true);
    list.setShowSelAlways(true);
    list.setNoSortHeader(!sortingHeaders);
    list.Create();
    for (int i = 0; i < kColumnSpecFields; ++i)
        list.ColumnHeaderAdd(i, QString(), kColumns[i].width, QString::fromUtf8(kColumns[i].header), kColumns[i].align);
}

void S_FillDictionaryList(clsListViewEX& list, const std::vector<ColumnSpec>& entries) {
    list.setAutoRedraw(false);
    list.ListItemsClear();
    for (const ColumnSpec& entry : entries) {
        const int row = list.ListItemsAdd(-1, QString(), entry.Name);
        const QStringList cells = entry.cells();
        for (int c = 1; c < kColumnSpecFields; ++c) list.ListItemsAddSubItem(row, c, cells[c]);
    }
    list.setAutoRedraw(true);
}

ColumnSpec F_DictionaryRow(const clsListViewEX& list, int row) {
    QStringList cells;
    for (int c = 0; c < kColumnSpecFields; ++c) cells << list.ListItemsText(row, c);
    return ColumnSpec::fromCells(cells);
}

void S_SetDictionaryRow(clsListViewEX& list, int row, const ColumnSpec& entry) {
    const QStringList cells = entry.cells();
    for (int c = 0; c < kColumnSpecFields; ++c) list.ListView_SetItemText(row, c, cells[c]);
}

std::vector<ColumnSpec> F_DictionaryRows(const clsListViewEX& list) {
    std::vector<ColumnSpec> rows;
    for (int row = 0; row < list.ListItemsCount(); ++row) rows.push_back(F_DictionaryRow(list, row));
    return rows;
}

void S_SortDictionaryList(clsListViewEX& list, int column) {
    const int type = column == kSizeColumn ? clsListViewEX::SortNumber : clsListViewEX::SortText;
    if (list.SortOrder() == 1) {
        list.ListView_SortItem(column, 0, type);
        list.setSortOrder(0);
    } else {
        list.ListView_SortItem(column, 1, type);
        list.setSortOrder(1);
    }
}

}  // namespace quarnel
