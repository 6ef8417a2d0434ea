#include "designers/view_design.h"

#include "core/identifiers.h"

namespace quarnel {

namespace {
const QString kCrLf = QStringLiteral("\r\n");
}  // namespace

ViewSource F_ParseSourceItem(const QString& item) {
    const qsizetype tab = item.indexOf(QLatin1Char('\t'));
    if (tab < 0) return {item, QString()};
    return {item.left(tab), item.mid(tab + 1)};
}

QString F_SourceItemText(const ViewSource& source) {
    return source.alias.isEmpty() ? source.name : source.name + QLatin1Char('\t') + source.alias;
}

QString F_JoinKey(const QString& columnItem) {
    const qsizetype dot = columnItem.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : columnItem.mid(dot + 1);
}

// Each entry is put on its own line whole: a ", " inside a bracketed name or an alias stays.
QString F_ViewFromList(const std::vector<ViewSource>& sources) {
    QStringList entries;
    for (const ViewSource& s : sources)
        entries << (s.alias.isEmpty() ? F_Bracket(s.name) : F_Bracket(s.name) + QLatin1Char(' ') + s.alias);
    return entries.join(QLatin1Char(',') + kCrLf + QStringLiteral("       "));
}

QString F_ViewJoinConditions(const std::vector<ViewColumnItem>& items) {
    QString conditions;
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i].heading) continue;
        const QString key = F_JoinKey(items[i].text);
        if (key.isEmpty()) continue;
        for (size_t j = i + 1; j < items.size(); ++j) {
            if (items[j].heading || F_JoinKey(items[j].text) != key) continue;
            if (!conditions.isEmpty()) conditions += QStringLiteral("   AND ");
            conditions += items[i].text + QStringLiteral(" = ") + items[j].text + kCrLf;
        }
    }
    return conditions;
}

QString F_ViewSkeleton(const std::vector<ViewSource>& sources, const std::vector<ViewColumnItem>& items) {
    return QStringLiteral("SELECT *") + kCrLf + QStringLiteral("  FROM ") + F_ViewFromList(sources) + kCrLf +
           QStringLiteral(" WHERE ") + F_ViewJoinConditions(items);
}

QString F_ViewHead(const QString& viewName) {
    return QStringLiteral("CREATE VIEW ") + F_Bracket(viewName) + QStringLiteral(" AS");
}

bool F_IsBlankSQL(const QString& body) {
    for (const QChar c : body)
        if (c != QLatin1Char(' ') && c != QLatin1Char('\r') && c != QLatin1Char('\n')) return false;
    return true;
}

}  // namespace quarnel
