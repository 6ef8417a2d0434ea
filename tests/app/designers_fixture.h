#pragma once
// A fresh settings folder (so gDicPath points into it) with every box answered by the scripted
// message service, and the dictionary file in the bytes a user would have saved by hand.
#include <QApplication>
#include <QWidget>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>
#include <string>

#include "app/support/scripted_messages.h"
#include "core/app_state.h"

namespace quarnel::testing {

// A dictionary in its format, code page 932 with CR LF: four entries, then one empty line.
//   顧客コード  テキスト型  5   ×       ○
//   会社名      テキスト型  40  ×  '未設定'
//   単価        通貨型      0       0
//   受注日      日付型      0       #2001/01/01#
inline const std::string kHandMadeDictionary =
    "\x8c\xda\x8bq\x83R\x81[\x83h\t\x83" "e\x83L\x83X\x83g\x8c^\t5\t\x81~\t\t\x81\x9b\r\n"
    "\x89\xef\x8e\xd0\x96\xbc\t\x83" "e\x83L\x83X\x83g\x8c^\t40\t\x81~\t'\x96\xa2\x90\xdd\x92\xe8'\t\r\n"
    "\x92P\x89\xbf\t\x92\xca\x89\xdd\x8c^\t0\t\t0\t\r\n"
    "\x8e\xf3\x92\x8d\x93\xfa\t\x93\xfa\x95t\x8c^\t0\t\t#2001/01/01#\t\r\n"
    "\r\n";

struct DesignerFixture {
    QTemporaryDir appDir;
    ScopedScriptedMessages messages;

    DesignerFixture() {
        qputenv("QRNL_APP_DIR", appDir.path().toLocal8Bit());
        S_ResetAppState();
        S_InitAppState();
    }
    ~DesignerFixture() {
        S_ResetAppState();
        qunsetenv("QRNL_APP_DIR");
    }
    QString dicPath() const { return appState().gDicPath; }
    void writeDictionary(const std::string& bytes) const {
        QFile file(dicPath());
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(bytes.data(), static_cast<qint64>(bytes.size()));
    }
    std::string dictionaryBytes() const {
        QFile file(dicPath());
        if (!file.open(QIODevice::ReadOnly)) return "<missing>";
        const QByteArray bytes = file.readAll();
        return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
    }
};

// Runs `show`, which opens a modal dialog of type T, and hands the dialog to `act` once it is up.
template <typename T>
void withModal(const std::function<void()>& show, const std::function<void(T&)>& act) {
    QTimer::singleShot(0, [act] {
        auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
        if (dialog) act(*dialog);
        else if (QWidget* other = QApplication::activeModalWidget()) other->close();
    });
    show();
}

}  // namespace quarnel::testing
