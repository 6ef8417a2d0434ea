#pragma once
// The one grid component of the app: every multi-column list of every screen is a clsListViewEX.
// It lives as the only child of a host widget the screen provides, and the screens reach the
// list only through these operations and events, never through the Qt widget directly.
#include <QObject>
#include <QPointer>
#include <QString>

#include <vector>

class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

namespace quarnel {

class ListControl;
class ListCellDelegate;

class clsListViewEX : public QObject {
    Q_OBJECT
public:
    // SortType of ListView_SortItem.
    enum SortType { SortText = 0, SortNumber = 1, SortDate = 2 };

    explicit clsListViewEX(QObject* parent = nullptr);
    ~clsListViewEX() override;

    // Properties. Boolean setters store the value after applying it; getters return it.
    void setTargetPictureBox(QWidget* host);
    QWidget* TargetPictureBox() const;
    int ViewStyle() const { return viewStyle_; }
    void setViewStyle(int style);
    bool GlidLine() const { return gridLine_; }
    void setGlidLine(bool on);
    bool FullRowSelect() const { return fullRowSelect_; }
    void setFullRowSelect(bool on);
    bool CheckBox() const { return checkBox_; }
    void setCheckBox(bool on);
    bool SingleSel() const { return singleSel_; }
    void setSingleSel(bool on);
    bool ShowSelAlways() const { return showSelAlways_; }
    void setShowSelAlways(bool on);
    bool NoSortHeader() const { return noSortHeader_; }
    void setNoSortHeader(bool on);
    void setAutoRedraw(bool on);
    int SortOrder() const { return sortOrder_; }
    void setSortOrder(int order) { sortOrder_ = order; }

    void Create();

    int ColumnHeaderAdd(int Index, const QString& Key, int Width, const QString& Text, int TextAlign,
                        int Icon = -1);
    void ColumnHeaderClear();
    void ListView_AutoHeaderSize();

    int ListItemsAdd(int Index, const QString& Key, const QString& Text, int Icon = -1, int SmallIcon = -1);
    bool ListItemsAddSubItem(int Index, int SubIndex, const QString& Text);
    bool ListView_SetItemText(int iIndex, int ColumnIndex, const QString& lpString);
    QString ListItemsText(int Index, int SubIndex) const;
    QString ListView_GetItemText(int iIndex, int ColumnIndex) const;
    bool ListItemsRemove(int iIndex);
    bool ListItemsClear();
    int ListItemsCount() const;
    int ListItemsSelectIndex() const;
    int ListItemsSelectedCount() const;
    QString ListItemsSelectedItem() const;
    int ListItemsFind(const QString& pszFindString, int Start = -1) const;
    int ListView_FindItemParam(long long lParam, int Start = -1) const;
    bool ListView_SortItem(int ColumnIndex, int SortKey, int SortType);
    // Compares the rows carrying these item data by the column, key and type of the sort that
    // is running; 0 outside a sort.
    int CompareProc(long long lParam1, long long lParam2, long long lParamSort = 0) const;
    void LV_SetIndex(int lngIndex);
    void LV_SetFocus();
    int ItemTopIndex() const;
    void LV_Scroll();

    // Ticked state of a row when CheckBox is on.
    bool ItemChecked(int Index) const;
    void setItemChecked(int Index, bool checked);

    // The Qt widget itself, for layout and for tests that drive it like a user.
    QTreeWidget* listWidget() const;

signals:
    void Click();
    void RightClick();
    void DBClick();
    void ReturnKey();
    void SetFocus();
    void KillFocus();
    void MouseDown(int Button, int Shift, float X, float Y);
    void MouseMove(int KeyState, float X, float Y);
    void MouseUp(int Button, int Shift, float X, float Y);
    void KeyDown(int KeyCode, int Shift);
    void KeyPress(int KeyAscii);
    void KeyUp(int KeyCode, int Shift);
    void ColumnClick(int ColumnIndex);
    void DeleteItem(int ItemIndex);
    void ItemAdd(int ItemIndex);
    void NotifyKeyDown(int iKey);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class ListControl;
    friend class ListCellDelegate;
    QTreeWidgetItem* row(int index) const;
    int compareTexts(const QString& a, const QString& b) const;
    void fitToHost();
    // The last column reaches the list's right edge, never narrower than its contents; again
    // whenever the visible width changes (a scroll bar appearing, the window resized).
    void stretchLastColumn();
    void applyCheckBox(QTreeWidgetItem* item) const;
    void applySelectionPalette();
    void rememberCurrent(int index) { currentItem_ = index; }
    float twipsX(int pixels) const;
    float twipsY(int pixels) const;

    QPointer<QWidget> host_;
    ListControl* list_ = nullptr;
    int columnCounter_ = 0;
    std::vector<int> columnAlign_;  // Qt::Alignment of each column, read by the delegate
    int lastColumnNatural_ = -1;    // the last column's width for its contents, once sized
    int currentItem_ = -1;
    int sortOrder_ = 1;
    int viewStyle_ = 1;
    bool viewStyleAssigned_ = false;
    bool gridLine_ = false;
    bool fullRowSelect_ = false;
    bool singleSel_ = false;
    bool showSelAlways_ = false;
    bool noSortHeader_ = false;
    bool checkBox_ = false;
    // Set only while ListView_SortItem runs.
    struct RunningSort {
        int column;
        int key;
        int type;
    };
    RunningSort* sort_ = nullptr;
};

}  // namespace quarnel
