#pragma once
// The statements of the data search screen: the fixed SELECT of the object, the user's condition
// split into its WHERE part and an ORDER tail, the counting statement, and the question the row
// count calls for before the rows are fetched.
#include <QString>

namespace quarnel {

// "SELECT *" CRLF "  FROM [name]" and the same with COUNT(*).
QString F_SelectBase(const QString& objectName);
QString F_CountBase(const QString& objectName);

// Trailing blanks go from every line, blank lines vanish; a single break at the very start or
// end stays.
QString F_TidyLines(const QString& text);

// True when the condition box holds anything but blanks and line breaks.
bool F_HasCondition(const QString& text);

struct SearchStatements {
    QString search;
    QString count;
};

// `condition` is the text of the condition box, or empty when it is not in use. The first
// "ORDER " anywhere in it starts the tail; the tail never reaches the count. `orderByPK`, when not
// empty, is appended as the key order after everything else.
SearchStatements F_BuildSearchStatements(const QString& objectName, const QString& condition,
                                         const QString& orderByPK);

// What a row count calls for before fetching.
enum class CountVerdict { Failed, NoRows, Fetch, AskOver1000, AskOver10000 };
CountVerdict F_CountVerdict(int count);
// The question of AskOver1000 and AskOver10000; empty for the others.
QString F_CountQuestion(CountVerdict verdict);

}  // namespace quarnel
