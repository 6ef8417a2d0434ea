#pragma once
// The desktop app's command line: an optional database file and its password.
#include <QString>
#include <QStringList>

#include <optional>

namespace quarnel {

struct StartRequest {
    QString mdbPath;   // absolute; empty when none was given
    QString password;
    bool helpOnly = false;  // --help or --version: the text is in `message`, nothing starts
};

// nullopt with `message` set to the reason when the arguments cannot be used.
std::optional<StartRequest> ParseCommandLine(const QStringList& arguments, QString* message);

// Blanks the password in the process's own argument memory, so other users do not read it from
// the process list.
void HidePasswordArgument(int argc, char** argv);

}  // namespace quarnel
