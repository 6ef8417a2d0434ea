#include "ui/message_service.h"

#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

#include "ui/dialog_placement.h"

namespace quarnel {

namespace {
std::unique_ptr<MessageService>& current() {
    static std::unique_ptr<MessageService> service = std::make_unique<WidgetMessageService>();
    return service;
}
}  // namespace

MessageService& MessageService::instance() { return *current(); }

std::unique_ptr<MessageService> MessageService::install(std::unique_ptr<MessageService> service) {
    std::swap(current(), service);
    return service;
}

void MessageService::warning(QWidget* parent, const QString& text, const QString& title) {
    message(parent, text, title, MsgIcon::Warning, MsgButtons::Ok, MsgAnswer::Ok);
}

void MessageService::information(QWidget* parent, const QString& text, const QString& title) {
    message(parent, text, title, MsgIcon::Information, MsgButtons::Ok, MsgAnswer::Ok);
}

bool MessageService::askYesNo(QWidget* parent, const QString& text, const QString& title, bool defaultNo) {
    return message(parent, text, title, MsgIcon::Question, MsgButtons::YesNo,
                   defaultNo ? MsgAnswer::No : MsgAnswer::Yes) == MsgAnswer::Yes;
}

bool MessageService::askOkCancel(QWidget* parent, const QString& text, const QString& title) {
    return message(parent, text, title, MsgIcon::Question, MsgButtons::OkCancel, MsgAnswer::Ok) ==
           MsgAnswer::Ok;
}

MsgAnswer WidgetMessageService::message(QWidget* parent, const QString& text, const QString& title,
                                        MsgIcon icon, MsgButtons buttons, MsgAnswer defaultAnswer) {
    QMessageBox box(parent);
    box.setWindowTitle(title);
    box.setText(text);
    switch (icon) {
        case MsgIcon::Warning: box.setIcon(QMessageBox::Warning); break;
        case MsgIcon::Information: box.setIcon(QMessageBox::Information); break;
        case MsgIcon::Question: box.setIcon(QMessageBox::Question); break;
        case MsgIcon::Critical: box.setIcon(QMessageBox::Critical); break;
        case MsgIcon::None: break;
    }
    auto toStandard = [](MsgAnswer a) {
        switch (a) {
            case MsgAnswer::Ok: return QMessageBox::Ok;
            case MsgAnswer::Cancel: return QMessageBox::Cancel;
            case MsgAnswer::Yes: return QMessageBox::Yes;
            case MsgAnswer::No: return QMessageBox::No;
        }
        return QMessageBox::Ok;
    };
    switch (buttons) {
        case MsgButtons::Ok: box.setStandardButtons(QMessageBox::Ok); break;
        case MsgButtons::YesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
        case MsgButtons::OkCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
    }
    box.setDefaultButton(toStandard(defaultAnswer));
    S_FitTitle(box);
    S_CentreDialog(box, parent);
    switch (box.exec()) {
        case QMessageBox::Yes: return MsgAnswer::Yes;
        case QMessageBox::No: return MsgAnswer::No;
        case QMessageBox::Cancel: return MsgAnswer::Cancel;
        default: return MsgAnswer::Ok;
    }
}

std::optional<QString> WidgetMessageService::input(QWidget* parent, const QString& prompt,
                                                   const QString& title, const QString& initial) {
    bool ok = false;
    QString text = QInputDialog::getText(parent, title, prompt, QLineEdit::Normal, initial, &ok);
    if (!ok) return std::nullopt;
    return text;
}

QString WidgetMessageService::openFile(QWidget* parent, const FileDialogRequest& r) {
    return QFileDialog::getOpenFileName(parent, r.title, r.directory, r.filter);
}

QString WidgetMessageService::saveFile(QWidget* parent, const FileDialogRequest& r) {
    QString start = r.directory;
    if (!r.fileName.isEmpty()) start = start.isEmpty() ? r.fileName : start + "/" + r.fileName;
    return QFileDialog::getSaveFileName(parent, r.title, start, r.filter);
}

QString WidgetMessageService::chooseFolder(QWidget* parent, const QString& title, const QString& initial) {
    return QFileDialog::getExistingDirectory(parent, title, initial);
}

}  // namespace quarnel
