#pragma once
// Every error the writer gives, worded once. Refusals of cell positions, names and styles carry
// 1004, the number Excel's automation raises when it refuses the same thing.
#include <cstdint>
#include <string_view>

#include "xls/result.h"

namespace xls::errors {

Error rowLimit();
Error columnLimit();
Error rowAlreadyWritten(uint32_t row);
Error textTooLong();
Error columnWidthOutOfRange();
Error sheetNameEmpty();
Error sheetNameTooLong(std::string_view name);
Error sheetNameBadCharacter(std::string_view name);
Error sheetNameDuplicate(std::string_view name);
Error sheetNotInWorkbook();
Error noSheets();
Error tooManySheets();
Error tooManyStyles();
Error unknownStyle();
Error colorIndexOutOfRange();
Error alreadySaved();
Error workbookTooLarge();
// The file to be replaced may not be written.
Error readOnlyTarget();
// A failed open, read or write of a file, numbered and worded as the Basic run time words it.
Error io(int errnoValue);

}  // namespace xls::errors
