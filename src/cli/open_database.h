#pragma once
// Opening the database a command names. The password comes from --password, else from
// QRNL_PASSWORD (main() puts it into the options), else — when the file asks for one and standard
// input is a terminal — from a prompt that does not echo, so it never has to stand on a command
// line other users can read.
#include <memory>
#include <string>

#include "cli/command.h"
#include "jet/catalog/database.h"

namespace qrnl {

jet::Result<std::unique_ptr<jet::Database>> openDatabase(const CommandArgs& args, const std::string& path,
                                                         jet::OpenMode mode = jet::OpenMode::ReadOnly);

// A database open for reading, held shared for the whole command: another program's commit
// waits, so one state is read throughout.
struct ReadSession {
    std::unique_ptr<jet::Database> db;
    jet::Database::ReadHold hold;  // after db, so it is let go first
};
jet::Result<ReadSession> openForReading(const CommandArgs& args, const std::string& path);

}  // namespace qrnl
