#pragma once
// The WHERE condition files: one per database and object, in a folder named after the database
// under the condition folder of the options (gPathD).
#include <QString>

namespace quarnel {

// gPathD & the database's folder name & "/". Empty when there is no gPathD or the database name
// cannot serve as a folder name.
QString F_WhereFolder();

// The condition file of the object. A '/' in the name would lead the path into another folder,
// so it stands as '_' in the file name.
QString F_WhereFilePath(const QString& objectName);

// Writes the condition followed by CRLF, replacing the file: an empty text on success, else the
// writer's reason ("読取専用ファイルです。" and the like).
QString F_SaveWhereFile(const QString& path, const QString& condition);

// The file's content; empty when the file is missing, unreadable or over 65,536 bytes.
QString F_LoadWhereFile(const QString& path);

}  // namespace quarnel
