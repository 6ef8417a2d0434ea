#pragma once
// The rules Excel applies to a sheet name, and the form in which two names count as the same.
#include <string>
#include <string_view>

#include "xls/result.h"

namespace xls {

// 1 to 31 characters, none of : \ / ? * [ ], and no apostrophe at either end.
Status checkSheetName(std::string_view name);

// Excel refuses a name that differs from another only in letter case; equal keys mean equal names.
std::u16string sheetNameKey(std::string_view name);

}  // namespace xls
