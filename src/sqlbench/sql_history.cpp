#include "sqlbench/sql_history.h"

#include "core/app_state.h"
#include "util/cls_string.h"
#include "util/cls_text.h"

namespace quarnel {

namespace {

// Blanks trimmed (not line breaks: a statement typed with a final line break is another text),
// then line breaks read as blanks, then case ignored.
QString normalForm(const QString& statement) {
    return QString::fromStdString(qrnl::trimBlanks(statement.toStdString()))
        .replace(QStringLiteral("\r\n"), QStringLiteral(" "))
        .toUpper();
}

void ensureSlots(AppState& s) {
    while (s.gSQLHistory.size() < kSQLHistorySize) s.gSQLHistory << QString();
}

}  // namespace

void S_LoadSQLHistory() {
    AppState& s = appState();
    s.gSQLHistoryCount = -1;
    s.gSQLHistory.clear();
    ensureSlots(s);
    std::string error;
    const std::string bytes = qrnl::clsText().F_GetTextB(s.gHistoryPath.toStdString(), true, error);
    if (!error.empty()) return;
    const QString text = QString::fromStdString(bytes);
    if (text.trimmed().isEmpty()) return;
    const QStringList pieces = text.split(QString::fromLatin1(kSQLHistorySeparator));
    for (int i = 0; i < pieces.size() && i < kSQLHistorySize; ++i) {
        QString piece = pieces[i];
        if (piece.remove(QStringLiteral("\r\n")).trimmed().isEmpty()) break;
        s.gSQLHistory[i] = pieces[i];
        s.gSQLHistoryCount = static_cast<int16_t>(i);
    }
}

void S_SaveSQLHistory() {
    AppState& s = appState();
    QString text;
    for (int i = 0; i <= s.gSQLHistoryCount && i < s.gSQLHistory.size() && i < kSQLHistorySize; ++i) {
        if (s.gSQLHistory[i].trimmed().isEmpty()) continue;
        text += s.gSQLHistory[i] + QString::fromLatin1(kSQLHistorySeparator);
    }
    const QString blankLine = QStringLiteral("\r\n\r\n");
    text.replace(blankLine, QStringLiteral("\r\n"));
    text.replace(blankLine, QStringLiteral("\r\n"));
    if (text.trimmed().isEmpty()) return;
    qrnl::clsText().F_WriteText(s.gHistoryPath.toStdString(), text.toStdString(), 0, -1);
}

int F_FindSQLHistory(const QString& statement) {
    const AppState& s = appState();
    const QString wanted = normalForm(statement);
    for (int i = 0; i <= s.gSQLHistoryCount && i < s.gSQLHistory.size(); ++i)
        if (normalForm(s.gSQLHistory[i]) == wanted) return i;
    return -1;
}

void S_AddSQLHistory(const QString& statement) {
    AppState& s = appState();
    ensureSlots(s);
    const int found = F_FindSQLHistory(statement);
    int last;  // the highest index that moves one place down
    if (found >= 0) {
        last = found - 1;
    } else {
        if (s.gSQLHistoryCount < kSQLHistorySize - 1) ++s.gSQLHistoryCount;
        last = s.gSQLHistoryCount - 1;
    }
    for (int i = last; i >= 0; --i) s.gSQLHistory[i + 1] = s.gSQLHistory[i];
    s.gSQLHistory[0] = statement;
}

}  // namespace quarnel
