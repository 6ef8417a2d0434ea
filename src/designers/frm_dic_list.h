#pragma once
// The dictionary picker: the designers take one column definition from the column dictionary.
// It never writes the dictionary.
#include <QDialog>
#include <QString>

class QPushButton;

namespace quarnel {

class clsListViewEX;

class frmDicList : public QDialog {
    Q_OBJECT
public:
    explicit frmDicList(QWidget* parent = nullptr);
    ~frmDicList() override;

    // Shows the picker modally; the chosen entry as a ColumnSpec text, or an empty text.
    static QString F_ShowForm(QWidget* parent = nullptr);

    // Empties the result and lists the dictionary (F_ShowForm does this before showing).
    void S_Load();
    // Takes the selected row and closes; nothing without a selection.
    void S_Select();

    QString result() const { return result_; }
    clsListViewEX& listView() { return *list_; }

protected:
    void reject() override;

private:
    clsListViewEX* list_ = nullptr;
    QString result_;
};

}  // namespace quarnel
