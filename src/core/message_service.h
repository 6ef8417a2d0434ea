#pragma once
// Every message box, question, input box and file/folder dialog of the app goes through this one
// service, so tests can replace it, assert the exact texts and answer the questions.
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

class QWidget;

namespace quarnel {

enum class MsgIcon { Warning, Information, Question, Critical };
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

// A scripted stand-in for tests: records every message and hands out queued answers.
class ScriptedMessageService : public MessageService {
public:
    struct Shown {
        QString text;
        QString title;
        MsgIcon icon;
        MsgButtons buttons;
        MsgAnswer defaultAnswer;
    };
    std::vector<Shown> shown;
    QStringList prompts;                 // input boxes and dialogs, by title
    std::vector<MsgAnswer> answers;      // consumed front first; when empty the default answer is taken
    std::vector<std::optional<QString>> inputs;  // consumed front first; when empty: cancelled
    QStringList files;                   // consumed front first by open/save/folder; empty: cancelled

    MsgAnswer message(QWidget* parent, const QString& text, const QString& title, MsgIcon icon,
                      MsgButtons buttons, MsgAnswer defaultAnswer) override;
    std::optional<QString> input(QWidget* parent, const QString& prompt, const QString& title,
                                 const QString& initial) override;
    QString openFile(QWidget* parent, const FileDialogRequest& request) override;
    QString saveFile(QWidget* parent, const FileDialogRequest& request) override;
    QString chooseFolder(QWidget* parent, const QString& title, const QString& initial) override;

    QString lastText() const { return shown.empty() ? QString() : shown.back().text; }
};

// Installs a ScriptedMessageService for the lifetime of a test and restores the previous one.
class ScopedScriptedMessages {
public:
    ScopedScriptedMessages();
    ~ScopedScriptedMessages();
    ScriptedMessageService& operator*() { return *service_; }
    ScriptedMessageService* operator->() { return service_; }

private:
    ScriptedMessageService* service_;
    std::unique_ptr<MessageService> previous_;
};

}  // namespace quarnel
