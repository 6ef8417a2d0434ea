#include "app/command_line.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <QUrl>

#include <cstring>

namespace quarnel {

namespace {
const QString kPasswordOption = QStringLiteral("password");
}

std::optional<StartRequest> ParseCommandLine(const QStringList& arguments, QString* error) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Quarnel for Access"));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOption({kPasswordOption, QStringLiteral("データベースのパスワード"), QStringLiteral("password")});
    parser.addPositionalArgument(QStringLiteral("file"), QStringLiteral("接続する MDB ファイル"), QStringLiteral("[file]"));
    if (!parser.parse(arguments)) {
        if (error) *error = parser.errorText();
        return std::nullopt;
    }
    if (parser.isSet(QStringLiteral("help")) || parser.isSet(QStringLiteral("version"))) {
        if (error) *error = parser.isSet(QStringLiteral("help")) ? parser.helpText() : QString();
        return std::nullopt;
    }
    const QStringList files = parser.positionalArguments();
    if (files.size() > 1) {
        if (error) *error = QStringLiteral("MDB ファイルは１つだけ指定して下さい。");
        return std::nullopt;
    }
    StartRequest request;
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
