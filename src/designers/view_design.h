#pragma once
// The view designer's texts: the source list's items (a name, or the name, a tab and an alias),
// the proposed SELECT with its FROM list and the join conditions guessed from equal column names,
// and the statement's head.
#include <QString>
#include <QStringList>

#include <vector>

namespace quarnel {

struct ViewSource {
    QString name;
    QString alias;  // empty when none was given
};

ViewSource F_ParseSourceItem(const QString& item);
QString F_SourceItemText(const ViewSource& source);

// The text after the last '.' of a column-list item; empty for an item without one.
QString F_JoinKey(const QString& columnItem);

// "[T1] a," CRLF "       [T2] b": one source a line, aligned under the first after "  FROM ".
QString F_ViewFromList(const std::vector<ViewSource>& sources);

// One column-list item: its text, and whether it heads a source's columns (headings join nothing).
struct ViewColumnItem {
    QString text;
    bool heading = false;
};

// "a.ID = b.ID" CRLF "   AND a.ID = c.ID" CRLF …: every pair of columns, in list order, whose
// join keys are equal, letter case included; empty when there is none.
QString F_ViewJoinConditions(const std::vector<ViewColumnItem>& items);

// "SELECT *" CRLF "  FROM " the FROM list CRLF " WHERE " the join conditions.
QString F_ViewSkeleton(const std::vector<ViewSource>& sources, const std::vector<ViewColumnItem>& items);

// "CREATE VIEW [name] AS".
QString F_ViewHead(const QString& viewName);

// True when nothing but spaces and line breaks was written.
bool F_IsBlankSQL(const QString& body);

}  // namespace quarnel
