#pragma once
// A stand-in for the app's dialogs: it records every message and hands out queued answers, so a
// test can assert the exact texts and answer the questions.
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

#include "ui/message_service.h"

namespace quarnel {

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
