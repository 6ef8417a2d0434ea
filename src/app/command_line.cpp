#include "app/command_line.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <QUrl>

#include <cstring>

namespace quarnel {

#ifndef QRNL_VERSION
#define QRNL_VERSION "0.1"
#endif

namespace {
const QString kPasswordOption = QStringLiteral("password");

QString UsageText() {
    return QStringLiteral(
        "使い方: quarnel-access [--password パスワード] [MDBファイル]\n"
        "  MDBファイル            このファイルにすぐ接続します\n"
        "  --password パスワード  データベースのパスワード\n"
        "  -h, --help             この説明を表示します\n"
        "  -v, --version          バージョンを表示します");
}
}  // namespace

std::optional<StartRequest> ParseCommandLine(const QStringList& arguments, QString* message) {
    QCommandLineParser parser;
    // Qt's own help option needs a running application; this text does not.
    parser.addOption({{QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("この説明を表示します")});
    parser.addOption({{QStringLiteral("v"), QStringLiteral("version")}, QStringLiteral("バージョンを表示します")});
    parser.addOption({kPasswordOption, QStringLiteral("データベースのパスワード"), QStringLiteral("password")});
    if (!parser.parse(arguments)) {
        if (message) *message = parser.errorText();
        return std::nullopt;
    }
    StartRequest request;
    if (parser.isSet(QStringLiteral("help")) || parser.isSet(QStringLiteral("version"))) {
        request.helpOnly = true;
        if (message)
            *message = parser.isSet(QStringLiteral("help")) ? UsageText()
                                                            : QStringLiteral("Quarnel for Access " QRNL_VERSION);
        return request;
    }
    const QStringList files = parser.positionalArguments();
    if (files.size() > 1) {
        if (message) *message = QStringLiteral("MDB ファイルは１つだけ指定して下さい。");
        return std::nullopt;
    }
    if (!files.isEmpty()) {
        QString path = files.first();
        if (path.startsWith(QLatin1String("file://"))) path = QUrl(path).toLocalFile();
        request.mdbPath = QFileInfo(path).absoluteFilePath();
    }
    request.password = parser.value(kPasswordOption);
    return request;
}

void HidePasswordArgument(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        char* arg = argv[i];
        if (std::strcmp(arg, "--password") == 0 || std::strcmp(arg, "-password") == 0) {
            if (i + 1 < argc) std::memset(argv[i + 1], '*', std::strlen(argv[i + 1]));
        } else if (std::strncmp(arg, "--password=", 11) == 0) {
            std::memset(arg + 11, '*', std::strlen(arg + 11));
        }
    }
}

}  // namespace quarnel
