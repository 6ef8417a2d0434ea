#pragma once
// The writer reports failures as values, in the engine's shape: a number (Excel's run-time error
// number where Excel would raise one, else the Basic file error number) and a Japanese description.
#include "util/result.h"

namespace xls {

using qrnl::Error;
using qrnl::Result;
using qrnl::Status;

}  // namespace xls
