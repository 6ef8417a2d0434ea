#include "data/search_sql.h"

#include <QStringList>

#include "core/identifiers.h"

namespace quarnel {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// A part that holds nothing once its line breaks and surrounding blanks are gone is no part.
// The break the tidying leaves at its end would put an empty line before whatever follows the
// part in the statement, so it goes too.
QString tidyPart(const QString& part) {
    QString bare = part;
    bare.remove(kCrLf);
    if (bare.trimmed().isEmpty()) return QString();
    QString tidy = F_TidyLines(part);
    if (tidy.endsWith(kCrLf)) tidy.chop(kCrLf.size());
    return tidy;
}

QString rightTrimmed(const QString& line) {
    qsizetype end = line.size();
    while (end > 0 && line.at(end - 1).isSpace()) --end;
    return line.left(end);
}

}  // namespace

QString F_SelectBase(const QString& objectName) {
    return QStringLiteral("SELECT *") + kCrLf + QStringLiteral("  FROM ") + F_QuoteName(objectName);
}

QString F_CountBase(const QString& objectName) {
    return QStringLiteral("SELECT COUNT(*)") + kCrLf + QStringLiteral("  FROM ") + F_QuoteName(objectName);
}

QString F_TidyLines(const QString& text) {
    QStringList lines = text.split(kCrLf);
    for (QString& line : lines) line = rightTrimmed(line);
    QString joined = lines.join(kCrLf);
    const QString doubled = kCrLf + kCrLf;
    while (joined.contains(doubled)) joined.replace(doubled, kCrLf);
    return joined;
}

bool F_HasCondition(const QString& text) { return !text.trimmed().isEmpty(); }

SearchStatements F_BuildSearchStatements(const QString& objectName, const QString& condition,
                                         const QString& orderByPK) {
    QString where = condition;
    QString tail;
    const qsizetype orderAt = condition.toUpper().indexOf(QStringLiteral("ORDER "));
    if (orderAt >= 0) {
        tail = condition.mid(orderAt);
        where = condition.left(orderAt);
    }
    where = tidyPart(where);
    tail = tidyPart(tail);

    SearchStatements out;
    out.search = F_SelectBase(objectName);
    out.count = F_CountBase(objectName);
    if (!where.isEmpty()) {
        out.search += kCrLf + QStringLiteral(" WHERE ") + where;
        out.count += kCrLf + QStringLiteral(" WHERE ") + where;
    }
    if (!tail.isEmpty()) out.search += kCrLf + tail;
    if (!orderByPK.isEmpty()) out.search += kCrLf + QStringLiteral(" ORDER BY ") + orderByPK;
    return out;
}

CountVerdict F_CountVerdict(int count) {
    if (count < 0) return CountVerdict::Failed;
    if (count == 0) return CountVerdict::NoRows;
    if (count < 1000) return CountVerdict::Fetch;
    if (count < 10000) return CountVerdict::AskOver1000;
    return CountVerdict::AskOver10000;
}

QString F_CountQuestion(CountVerdict verdict) {
    const QString slow = QStringLiteral("かなり時間がかかる可能性がありますが検索しますか？");
    switch (verdict) {
        case CountVerdict::AskOver1000:
            return QStringLiteral("データ件数が1,000件を超えています！") + kCrLf + slow;
        case CountVerdict::AskOver10000:
            return QStringLiteral("データ件数が10,000件を超えています！") + kCrLf + slow + kCrLf + kCrLf +
                   QStringLiteral("(10,000件目以降のデータはリストに表示されません)");
        default: return QString();
    }
}

}  // namespace quarnel
