#pragma once
// The statements that ran successfully on the open database, most recent first, kept in
// appState().gSQLHistory and in the history file gHistoryPath between sessions.
#include <QString>

namespace quarnel {

inline constexpr int kSQLHistorySize = 20;
inline constexpr char kSQLHistorySeparator[] = "\r\n[NEXT HISTORY]\r\n";

// Reads the history file; a missing or unreadable file leaves the history empty, and a damaged
// one keeps the entries read before the damage.
void S_LoadSQLHistory();
// Writes the history file; an empty history leaves the file as it was.
void S_SaveSQLHistory();
// Puts the statement at the top; an equal statement already kept moves there instead of repeating.
void S_AddSQLHistory(const QString& statement);
// Index of the entry equal to the statement ignoring case, outer blanks and line breaks; -1 if none.
int F_FindSQLHistory(const QString& statement);

}  // namespace quarnel
