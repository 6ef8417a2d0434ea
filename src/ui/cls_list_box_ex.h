#pragma once
// Operations on plain list boxes that the widget itself does not offer.
#include <QString>

class QListWidget;

namespace quarnel {

class clsListBoxEX {
public:
    // Selected items (ticked items of a check-box list); -1 for a single-selection list or on
    // failure.
    int F_LB_GetSelectedNum(QListWidget* lstHwnd, bool blnDispErr) const;
    // Selects (intMode not 0) or clears every item, ticks or unticks them in a check-box list.
    // 0 when done, -1 when the list cannot do it (a single-selection list).
    int F_LB_AllSelect(QListWidget* lstHwnd, int intMode, bool blnDispErr) const;
    // True when an item equals the text as a whole, ignoring case.
    bool F_LB_TextExists(QListWidget* lstData, const QString& strText, bool blnDispErr) const;

    // A check-box list is one whose items carry a check state (or whose "checkBoxStyle" property
    // is true, for a list that is still empty).
    static bool IsCheckBoxList(const QListWidget* list);
};

// The one shared instance of the program.
clsListBoxEX& gClsListBoxEX();

}  // namespace quarnel
