#pragma once
// Names in generated SQL: square-bracket quoting in one place, the owner.name split, and the check
// of a name typed for a new object.
#include <QString>

class QWidget;

namespace quarnel {

// The name without any '"', '[' or ']', in brackets: Order Details -> [Order Details].
QString F_Bracket(const QString& name);

// As F_Bracket; an owner.name comes back as [OWNER].[NAME], both parts upper-cased.
QString F_QuoteName(const QString& name);

// owner: the upper-cased text before the first '.', bare: the upper-cased rest. Without a '.'
// owner is empty and bare is the argument unchanged.
void S_SplitOwner(const QString& name, QString& owner, QString& bare);

// "A, B" -> "[A], [B]"; names are not cleaned; "" -> "[]".
QString F_BracketList(const QString& list);

// The text after the first '.', or the whole text.
QString F_StripOwner(const QString& name);

// The text before the first '('; empty when there is none.
QString F_LeftOfParen(const QString& text);

enum class NameKind { Table = 0, PrimaryKey = 1, Column = 2, View = 3 };

// True when the name may be used for a new object; otherwise shows why and returns false.
// Only the single quote and the first character are judged.
bool F_CheckName(const QString& name, int kind, QWidget* parent = nullptr);

}  // namespace quarnel
