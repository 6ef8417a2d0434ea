#include "ui/file_dialogs.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

#include "ui/message_service.h"

namespace quarnel {

QString QtFilterFromPairs(const QString& strFilter) {
    const QChar separator = strFilter.contains(QChar(0)) ? QChar(0) : QLatin1Char('|');
    const QStringList parts = strFilter.split(separator);
    QStringList filters;
    static const QRegularExpression trailingPattern(QStringLiteral("\\s*\\([^()]*\\)\\s*$"));
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString display = parts[i].trimmed();
        const QString pattern = parts[i + 1].trimmed();
        if (display.isEmpty() && pattern.isEmpty()) break;
        QString label = display;
        label.remove(trailingPattern);
        QString patterns = pattern;
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        // Qt takes the patterns from the last parentheses of the label.
        filters << label + QStringLiteral(" (") + patterns + QLatin1Char(')');
    }
    return filters.join(QStringLiteral(";;"));
}

QString F_GetFileDialog(bool blnOpen, QWidget* owner, const QString& strFilter, const QString& strDefDir,
                        const QString& strDlgTitle, const QString& strDefExt, bool) {
    FileDialogRequest request;
    request.title = strDlgTitle;
    request.directory = strDefDir;
    request.filter = QtFilterFromPairs(strFilter);
    MessageService& service = MessageService::instance();
    QString chosen = (blnOpen ? service.openFile(owner, request) : service.saveFile(owner, request)).trimmed();
    if (chosen.isEmpty()) return QString();
    if (!blnOpen && !strDefExt.isEmpty() && QFileInfo(chosen).suffix().isEmpty()) {
        QString ext = strDefExt;
        if (ext.startsWith(QLatin1Char('.'))) ext.remove(0, 1);
        chosen += QLatin1Char('.') + ext;
    }
    return chosen;
}

QString F_GetFolder(QWidget* owner, const QString& strTitle, const QString& strRootPath) {
    const QString start = strRootPath.isEmpty() ? QDir::homePath() : strRootPath;
    QString chosen = MessageService::instance().chooseFolder(owner, strTitle, start).trimmed();
    while (chosen.size() > 1 && chosen.endsWith(QLatin1Char('/'))) chosen.chop(1);
    return chosen;
}

}  // namespace quarnel
