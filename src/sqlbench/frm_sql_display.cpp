#include "sqlbench/frm_sql_display.h"

#include <QDir>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/app_state.h"
#include "ui/aligned_font.h"
#include "ui/file_dialogs.h"
#include "ui/message_service.h"
#include "util/cls_string.h"
#include "util/cls_text.h"
#include "util/cp932.h"

namespace quarnel {

frmDisplay::frmDisplay(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmDisplay"));
    setWindowTitle(QStringLiteral("SQL文"));
    resize(560, 400);
    auto* layout = new QVBoxLayout(this);
    txtSQL_ = new QPlainTextEdit(this);
    txtSQL_->setObjectName(QStringLiteral("txtSQL"));
    txtSQL_->setReadOnly(true);
    txtSQL_->setLineWrapMode(QPlainTextEdit::NoWrap);
    txtSQL_->setFont(F_AlignedTextFont());
    txtSQL_->setStyleSheet(QStringLiteral("QPlainTextEdit { background: #e0e0e0; }"));
    layout->addWidget(txtSQL_);

    auto* buttons = new QHBoxLayout();
    buttons->addStretch();
    auto* save = new QPushButton(QStringLiteral("保存(&S)"), this);
    save->setObjectName(QStringLiteral("cmdSave"));
    save->setToolTip(QStringLiteral("SQL内容を保存します(Alt+S)"));
    save->setDefault(true);
    auto* back = new QPushButton(QStringLiteral("戻る(&X)"), this);
    back->setObjectName(QStringLiteral("cmdExit"));
    back->setToolTip(QStringLiteral("前画面に戻ります(Alt+X)"));
    buttons->addWidget(save);
    buttons->addWidget(back);
    layout->addLayout(buttons);
    connect(save, &QPushButton::clicked, this, &frmDisplay::S_Save);
    connect(back, &QPushButton::clicked, this, &QDialog::reject);
}

void frmDisplay::S_SetText(const QString& text, const QString& strTitle) {
    fullText_ = text;
    if (!strTitle.isEmpty()) setWindowTitle(strTitle);
    const std::string utf8 = text.toStdString();
    if (qrnl::cp932::byteLength(utf8) <= static_cast<std::size_t>(kShowWholeLimit)) {
        txtSQL_->setPlainText(text);
        return;
    }
    const std::string head = qrnl::clsString().F_LeftByte(utf8, kShortenedBytes);
    txtSQL_->setPlainText(QStringLiteral("サイズが大きいので途中までを表示しています。\r\n\r\n\r\n") +
                          QString::fromStdString(head));
}

void frmDisplay::S_Display(const QString& text, const QString& strTitle) {
    S_SetText(text, strTitle);
    exec();
}

void frmDisplay::S_Save() {
    const QString path = F_GetFileDialog(false, this, QStringLiteral("SQLファイル (*.sql)|*.sql|すべてのファイル|*.*|"),
                                         QDir::currentPath(), QStringLiteral("SQLファイルに保存"),
                                         QStringLiteral("sql"), false);
    if (path.isEmpty()) return;
    const std::string error = qrnl::clsText().F_WriteText(path.toStdString(), fullText_.toStdString(), 0, -1);
    if (!error.empty()) {
        MessageService::instance().warning(this, QString::fromStdString(error), appState().gAppTitle);
        return;
    }
    if (!appState().gOptNoMsg)
        MessageService::instance().information(this, QStringLiteral("出力しました。"), appState().gAppTitle);
}

}  // namespace quarnel
