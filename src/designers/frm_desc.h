#pragma once
// Column information: the columns of the loaded table or view (gColumns) in a list, and a
// command that adds the ones the column dictionary lacks to it.
#include <QDialog>
#include <QString>

namespace quarnel {

class clsListViewEX;

class frmDesc : public QDialog {
    Q_OBJECT
public:
    explicit frmDesc(QWidget* parent = nullptr);
    ~frmDesc() override;

    // Lists gColumns and shows the view modally; returns when it is closed.
    static void S_DispInfo(QWidget* parent = nullptr);

    // Lists gColumns (S_DispInfo does this before showing).
    void S_Fill();
    // Appends every column whose name the dictionary does not hold yet, then says so.
    void S_AddToDictionary();

    clsListViewEX& listView() { return *list_; }

private:
    clsListViewEX* list_ = nullptr;
};

// The dictionary lines of the loaded columns whose names are not among `names` (case ignored):
// name, type label, defined size, NOT NULL mark, default as the catalog gives it, no UNIQUE mark.
QString F_NewDictionaryLines(const QStringList& names);

}  // namespace quarnel
