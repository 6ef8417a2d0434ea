#pragma once
// The export options of the command line (--format, --delimiter, --quote, --no-header,
// --date-format, --binary, --null, --dialect, --line-end) read into ExportOptions.
#include <string>

#include "cli/command.h"
#include "cli/record_format.h"

namespace qrnl {

// The value options and switches the export options add to a command.
// (Functions, not globals: commands register while static objects are still being made.)
std::vector<std::string> exportValueOptions();
std::vector<std::string> exportSwitches();
Text exportOptionsHelp();

// False, with the reason, for a value the option does not take.
bool readExportOptions(const CommandArgs& args, jet::csv::ExportOptions& options, std::string& reason);

}  // namespace qrnl
