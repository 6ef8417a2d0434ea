#pragma once
// The rows of one table as an Excel workbook at `outPath`; the `export` command's --format xls.
#include <string>

#include "cli/command.h"

int exportXls(const qrnl::CommandArgs& args, const std::string& outPath);
