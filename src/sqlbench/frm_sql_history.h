#pragma once
// The SQL history picker: takes a statement that ran before back into the SQL box, or deletes
// entries of the history (the file changes when the SQL screen closes).
#include <QDialog>
#include <QString>

class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace quarnel {

class frmHistory : public QDialog {
    Q_OBJECT
public:
    explicit frmHistory(QWidget* parent = nullptr);

    // Shows the picker modally; the chosen statement, or `current` when nothing was chosen.
    static QString F_LoadForm(const QString& current, QWidget* parent = nullptr);

    // Keeps `current` as the result and lists the history (F_LoadForm does this before showing).
    void S_Fill(const QString& current);
    // Takes the selected entry and closes; nothing without a selection.
    void S_Select();
    // Deletes the selected entry from the history and the list.
    void S_Delete();

    QString result() const { return result_; }

private:
    void showEntry(int row);

    QListWidget* lstData_ = nullptr;
    QPlainTextEdit* txtSQL_ = nullptr;
    QString result_;
    bool deleting_ = false;
};

}  // namespace quarnel
