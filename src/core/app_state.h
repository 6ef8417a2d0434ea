#pragma once
// The values shared by every screen: title, paths, options, the open connection, the current
// database and the definition of the one table or view that is loaded.
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <vector>

#include "util/cls_file.h"
#include "util/cls_string.h"

namespace jet::ado {
class Connection;
}

namespace quarnel {

// One column of the loaded table or view. Flags are -1 (true) and 0 (false), as the records of
// the original keep them, because several screens compare and print them as numbers.
struct ColumnInfo {
    QString Name;
    int16_t IsPK = 0;
    int16_t IsNullable = 0;
    int16_t ADOType = 0;
    int32_t DefinedSize = 0;
    int16_t Scale = 0;
    int Kind = 0;  // 0 unsupported, 1 text, 2 date/time, 3 number, 4 yes/no
    QString DefaultValue;
    int16_t EditFlag = 0;
    QString FKTable;
    QString UniqueGroup;
    int16_t InputWidth = 0;
    QString TypeHint;
    QString Comment;
};

// One constraint of the loaded table. `Type`: "P", "R", "C", "U" or empty.
struct ConstraintInfo {
    QString Name;
    QString Type;
    QString Columns;
    QString References;
    QString DeleteRule;
    QString Definition;
};

enum class ObjectKind { Table = 0, View = 1, Index = 2, Constraint = 3, Procedure = 4 };

struct AppState {
    QString gAppTitle;
    QString gAppPath;  // always ends with '/'
    QString gIniPath;
    QString gDicPath;
    QString gUserFilter;

    qrnl::clsFile gClsFile;
    qrnl::clsFolder gClsFolder;
    qrnl::clsString gClsString;

    bool gOptNoMsg = false;
    bool gOptComma = false;
    bool gOptTrace = false;
    bool gOptSavePos = false;
    QString gPathA;
    QString gPathB;
    QString gPathC;
    QString gPathD;

    std::shared_ptr<jet::ado::Connection> gConn;
    QString gConnectString;
    QString gMDBPath;
    QString gDBName;
    int16_t gAccessVersion = 0;
    QString gHistoryPath;

    QStringList gSQLHistory;
    int16_t gSQLHistoryCount = -1;  // index of the last entry

    bool gStopFlag = false;
    bool gIsTable = false;

    // Indexes 0..count; a count of -1 means none (the vectors may still hold one empty record).
    std::vector<ColumnInfo> gColumns;
    int gColumnCount = -1;
    std::vector<ConstraintInfo> gConstraints;
    int gConstraintCount = -1;
    QString gPKList;
    QString gOrderByPK;
    QString gViewDefinition;
};

// The one instance of the program.
AppState& appState();

// Sets the title, the user filter and the three paths: gAppPath is the folder of the executable
// when it can be written to (portable use), else the user's configuration folder; the variable
// QRNL_APP_DIR overrides both. The folder is created when missing.
void S_InitAppState();

// The folder the program keeps its settings, dictionary and history in, ending with '/'.
QString F_ResolveAppPath();

// Puts every value back to its start (tests, and a fresh start-up).
void S_ResetAppState();

}  // namespace quarnel
