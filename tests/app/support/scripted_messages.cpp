#include "app/support/scripted_messages.h"

namespace quarnel {

namespace {
template <typename T>
T takeFront(std::vector<T>& queue, T fallback) {
    if (queue.empty()) return fallback;
    T v = std::move(queue.front());
    queue.erase(queue.begin());
    return v;
}

QString takeFile(QStringList& files) { return files.isEmpty() ? QString() : files.takeFirst(); }
}  // namespace

MsgAnswer ScriptedMessageService::message(QWidget*, const QString& text, const QString& title, MsgIcon icon,
                                          MsgButtons buttons, MsgAnswer defaultAnswer) {
    shown.push_back({text, title, icon, buttons, defaultAnswer});
    return takeFront(answers, defaultAnswer);
}

std::optional<QString> ScriptedMessageService::input(QWidget*, const QString& prompt, const QString& title,
                                                     const QString&) {
    prompts << title + ": " + prompt;
    return takeFront<std::optional<QString>>(inputs, std::nullopt);
}

QString ScriptedMessageService::openFile(QWidget*, const FileDialogRequest& r) {
    prompts << r.title;
    return takeFile(files);
}

QString ScriptedMessageService::saveFile(QWidget*, const FileDialogRequest& r) {
    prompts << r.title;
    return takeFile(files);
}

QString ScriptedMessageService::chooseFolder(QWidget*, const QString& title, const QString&) {
    prompts << title;
    return takeFile(files);
}

ScopedScriptedMessages::ScopedScriptedMessages() {
    auto service = std::make_unique<ScriptedMessageService>();
    service_ = service.get();
    previous_ = MessageService::install(std::move(service));
}

ScopedScriptedMessages::~ScopedScriptedMessages() { MessageService::install(std::move(previous_)); }

}  // namespace quarnel
