#include "ui/cls_list_box_ex.h"

#include <QListWidget>

#include "ui/error_box.h"

namespace quarnel {

namespace {
constexpr int kListError = -1;

bool refuseMissing(const QListWidget* list, bool blnDispErr) {
    if (list) return false;
    if (blnDispErr) ShowErrorWarning(nullptr, kErrObjectNotSet, ObjectNotSetDescription());
    return true;
}

bool isSingleSelection(const QListWidget* list) {
    return list->selectionMode() == QAbstractItemView::SingleSelection ||
           list->selectionMode() == QAbstractItemView::NoSelection;
}
}  // namespace

// Every QListWidgetItem is checkable by default; a check box shows only on items given a state.
bool clsListBoxEX::IsCheckBoxList(const QListWidget* list) {
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->data(Qt::CheckStateRole).isValid()) return true;
    return list->property("checkBoxStyle").toBool();
}

int clsListBoxEX::F_LB_GetSelectedNum(QListWidget* lstHwnd, bool blnDispErr) const {
    if (refuseMissing(lstHwnd, blnDispErr)) return kListError;
    if (IsCheckBoxList(lstHwnd)) {
        int ticked = 0;
        for (int i = 0; i < lstHwnd->count(); ++i)
            if (lstHwnd->item(i)->checkState() == Qt::Checked) ++ticked;
        return ticked;
    }
    if (isSingleSelection(lstHwnd)) return kListError;
    return static_cast<int>(lstHwnd->selectedItems().size());
}

int clsListBoxEX::F_LB_AllSelect(QListWidget* lstHwnd, int intMode, bool blnDispErr) const {
    if (refuseMissing(lstHwnd, blnDispErr)) return 0;
    if (IsCheckBoxList(lstHwnd)) {
        for (int i = 0; i < lstHwnd->count(); ++i)
            lstHwnd->item(i)->setCheckState(intMode != 0 ? Qt::Checked : Qt::Unchecked);
        return 0;
    }
    if (isSingleSelection(lstHwnd)) return kListError;
    if (intMode != 0)
        lstHwnd->selectAll();
    else
        lstHwnd->clearSelection();
    return 0;
}

bool clsListBoxEX::F_LB_TextExists(QListWidget* lstData, const QString& strText, bool blnDispErr) const {
    if (refuseMissing(lstData, blnDispErr)) return false;
    const QString wanted = strText.toUpper();
    for (int i = 0; i < lstData->count(); ++i)
        if (lstData->item(i)->text().toUpper() == wanted) return true;
    return false;
}

clsListBoxEX& gClsListBoxEX() {
    static clsListBoxEX instance;
    return instance;
}

}  // namespace quarnel
