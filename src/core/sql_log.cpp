#include "core/sql_log.h"

#include <QDir>
#include <QRegularExpression>

#include "core/app_state.h"
#include "core/db_folder.h"
#include "ui/message_service.h"
#include "util/cls_text.h"

namespace quarnel {

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kStars(50, QChar('*'));
const QString kDashes(50, QChar('-'));
const QString kMask = QStringLiteral("********");

// Always with '/' and ':' whatever the locale says.
QString stamp(const QDateTime& when) {
    const QDate d = when.date();
    const QTime t = when.time();
    return QString::asprintf("%04d/%02d/%02d %02d:%02d:%02d", d.year(), d.month(), d.day(), t.hour(), t.minute(),
                             t.second());
}

QString lines(std::initializer_list<QString> parts) {
    QString entry;
    for (const QString& part : parts) entry += part + kCrLf;
    return entry;
}

void appendEntry(const QString& entry, const QDateTime& when) {
    const AppState& s = appState();
    const QString folder = s.gClsFolder.F_ExistFolder(s.gPathC.toStdString()) ? s.gPathC : s.gAppPath;
    if (!s.gClsFolder.F_ExistFolder(folder.toStdString())) {
        MessageService::instance().warning(nullptr,
                                           QStringLiteral("Trace ファイル出力先フォルダ[") + folder +
                                               QStringLiteral("]が見つかりません。") + kCrLf +
                                               QStringLiteral("オプション画面で設定を見直して下さい！"),
                                           s.gAppTitle);
        return;
    }
    const QString name = F_DBFolderName();
    if (name.isEmpty()) return;
    QString logFolder = folder;
    if (!logFolder.endsWith('/')) logFolder += '/';
    logFolder += name + "/";
    if (!s.gClsFolder.F_ExistFolder(logFolder.toStdString()) && !QDir().mkdir(logFolder)) return;
    const QString file = logFolder + "SQLA" + when.date().toString(QStringLiteral("yyyyMMdd")) + ".log";
    qrnl::clsText().F_WriteText(file.toStdString(), entry.toStdString(), 1, -1);
}

}  // namespace

QString F_CollapseLineBreaks(QString text, int passes) {
    for (int i = 0; i < passes; ++i) text.replace(kCrLf + kCrLf, kCrLf);
    return text;
}

QString F_MaskPasswords(const QString& sql) {
    // ALTER DATABASE PASSWORD new old: each password is a bracketed name or one word.
    static const QRegularExpression statement(
        QStringLiteral(R"((ALTER\s+DATABASE\s+PASSWORD)(\s+)(\[[^\]]*\]|[^\s;]+)(?:(\s+)(\[[^\]]*\]|[^\s;]+))?)"),
        QRegularExpression::CaseInsensitiveOption);
    QString masked;
    qsizetype last = 0;
    auto it = statement.globalMatch(sql);
    while (it.hasNext()) {
        const auto m = it.next();
        masked += sql.mid(last, m.capturedStart() - last);
        masked += m.captured(1) + m.captured(2) + kMask;
        if (m.capturedLength(5) > 0) masked += m.captured(4) + kMask;
        last = m.capturedEnd();
    }
    return masked + sql.mid(last);
}

QString F_TraceEntry(const QString& sql, const QString& place, const QDateTime& when) {
    const QString entry = lines({kStars, QStringLiteral("実行日時　") + stamp(when), QStringLiteral("実行場所　") + place,
                                 kDashes, F_MaskPasswords(sql), kStars});
    return F_CollapseLineBreaks(entry, 2);
}

QString F_ErrorLogEntry(const QString& number, const QString& description, const QDateTime& when) {
    const QString entry = lines({kStars, QStringLiteral("エラー日時　") + stamp(when),
                                 QStringLiteral("エラー番号　") + number, QStringLiteral("エラー内容　"), kDashes,
                                 description, kDashes});
    return F_CollapseLineBreaks(entry, 1);
}

void S_WriteTraceAt(const QString& sql, const QString& place, const QDateTime& when) {
    if (!appState().gOptTrace) return;
    appendEntry(F_TraceEntry(sql, place, when), when);
}

void S_WriteErrorLogAt(const QString& number, const QString& description, const QDateTime& when) {
    if (!appState().gOptTrace) return;
    appendEntry(F_ErrorLogEntry(number, description, when), when);
}

void S_WriteTrace(const QString& sql, const QString& place) {
    S_WriteTraceAt(sql, place, QDateTime::currentDateTime());
}

void S_WriteErrorLog(const QString& number, const QString& description) {
    S_WriteErrorLogAt(number, description, QDateTime::currentDateTime());
}

}  // namespace quarnel
