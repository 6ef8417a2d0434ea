#pragma once
// Every message box, question, input box and file/folder dialog of the app goes through this one
// service, so tests can replace it, assert the exact texts and answer the questions.
#include <QString>
#include <memory>
#include <optional>

class QWidget;

namespace quarnel {

enum class MsgIcon { Warning, Information, Question, Critical, None };
enum class MsgButtons { Ok, YesNo, OkCancel };
enum class MsgAnswer { Ok, Cancel, Yes, No };

struct FileDialogRequest {
    QString title;
    QString directory;      // initial folder
    QString fileName;       // initial file name (save dialogs)
    QString filter;         // Qt filter text, e.g. "CSV (*.csv);;すべて (*)"
};

class MessageService {
public:
    virtual ~MessageService() = default;

    // A message box. `defaultAnswer` is the preselected button (No for destructive questions).
    virtual MsgAnswer message(QWidget* parent, const QString& text, const QString& title, MsgIcon icon,
                              MsgButtons buttons, MsgAnswer defaultAnswer) = 0;
    // An input box; nullopt when cancelled.
    virtual std::optional<QString> input(QWidget* parent, const QString& prompt, const QString& title,
                                         const QString& initial) = 0;
    // File and folder choosers; an empty text when cancelled.
    virtual QString openFile(QWidget* parent, const FileDialogRequest& request) = 0;
    virtual QString saveFile(QWidget* parent, const FileDialogRequest& request) = 0;
    virtual QString chooseFolder(QWidget* parent, const QString& title, const QString& initial) = 0;

    // Convenience forms used by the screens.
    void warning(QWidget* parent, const QString& text, const QString& title);
    void information(QWidget* parent, const QString& text, const QString& title);
    bool askYesNo(QWidget* parent, const QString& text, const QString& title, bool defaultNo);
    bool askOkCancel(QWidget* parent, const QString& text, const QString& title);

    static MessageService& instance();
    // Replaces the service (tests); returns the previous one.
    static std::unique_ptr<MessageService> install(std::unique_ptr<MessageService> service);
};

// The real dialogs (QMessageBox, QInputDialog, QFileDialog).
class WidgetMessageService : public MessageService {
public:
    MsgAnswer message(QWidget* parent, const QString& text, const QString& title, MsgIcon icon,
                      MsgButtons buttons, MsgAnswer defaultAnswer) override;
    std::optional<QString> input(QWidget* parent, const QString& prompt, const QString& title,
                                 const QString& initial) override;
    QString openFile(QWidget* parent, const FileDialogRequest& request) override;
    QString saveFile(QWidget* parent, const FileDialogRequest& request) override;
    QString chooseFolder(QWidget* parent, const QString& title, const QString& initial) override;
};

}  // namespace quarnel
