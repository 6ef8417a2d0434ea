#include "ui/shell_open.h"

#include <QDesktopServices>
#include <QFileInfo>

namespace quarnel {

namespace {
ShellOpenHook& hook() {
    static ShellOpenHook current = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    return current;
}

constexpr long kShellFileNotFound = 2;
constexpr long kShellNoAssociation = 31;
constexpr long kShellSuccess = 42;
}  // namespace

ShellOpenHook InstallShellOpenHook(ShellOpenHook replacement) {
    std::swap(hook(), replacement);
    return replacement;
}

bool ShellOpen(const QUrl& url) { return url.isValid() && hook() && hook()(url); }

bool OpenFileWithDesktop(const QString& path) { return ShellOpen(QUrl::fromLocalFile(path)); }

QString ShellErrorText(long result) {
    if (result > 32) return QString();
    switch (result) {
        case 0: return QStringLiteral("メモリまたはリソースが足りません！");
        case 2: return QStringLiteral("ファイルが見つかりません！");
        case 3: return QStringLiteral("パスが見つかりません！");
        case 5: return QStringLiteral("アクセスは拒否されました！");
        case 8: return QStringLiteral("処理を完了するのに十分なメモリがありません！");
        case 11: return QStringLiteral("不正な形式の実行ファイルです！");
        case 26: return QStringLiteral("共有違反が発生！");
        case 27: return QStringLiteral("関連付けが不完全です！");
        case 28: return QStringLiteral("DDE通信でタイムアウトが発生！");
        case 29: return QStringLiteral("DDE通信が失敗！");
        case 30: return QStringLiteral("他のDDEプロセスが通信中でDDE通信が完了出来ません！");
        case 31: return QStringLiteral("関連付けが指定されていません！");
        case 32: return QStringLiteral("指定したDLLファイルが見つかりません！");
        default: return QStringLiteral("原因不明のエラー！");
    }
}

QString clsFileExe::F_OpenBrowser(QWidget*, const QString& strURL) const {
    const QString text = strURL.trimmed();
    QUrl url = QUrl::fromUserInput(text);
    if (text.isEmpty() || !url.isValid()) return ShellErrorText(kShellFileNotFound);
    if (url.isLocalFile() && !QFileInfo::exists(url.toLocalFile())) return ShellErrorText(kShellFileNotFound);
    return ShellErrorText(ShellOpen(url) ? kShellSuccess : kShellNoAssociation);
}

}  // namespace quarnel
