#pragma once
// Shows a generated or stored text (creation SQL, index and constraint details) read-only, and
// saves the whole of it as an SQL file.
#include <QDialog>
#include <QString>

class QPlainTextEdit;
class QPushButton;

namespace quarnel {

class frmDisplay : public QDialog {
    Q_OBJECT
public:
    // Texts longer than this many code-page-932 bytes are shown shortened.
    static constexpr int kShowWholeLimit = 65536;
    static constexpr int kShortenedBytes = 30000;

    explicit frmDisplay(QWidget* parent = nullptr);

    // Shows the text modally; an empty title keeps the caption "SQL文".
    void S_Display(const QString& text, const QString& strTitle);
    // Fills the window without showing it (S_Display uses it; tests read the result).
    void S_SetText(const QString& text, const QString& strTitle);
    void S_Save();

    QString fullText() const { return fullText_; }

private:
    QPlainTextEdit* txtSQL_ = nullptr;
    QString fullText_;
};

}  // namespace quarnel
