/*
 * Builds each writer error as a value that callers return rather than throw. Refusals share one
 * number and differ only in their Japanese description, while file-level failures are handed to
 * the util helpers so their numbers and wording match the rest of the engine.
 */
#include "xls/errors.h"

#include <string>

#include "util/io_error.h"

namespace xls::errors {

namespace {
constexpr int32_t kRefused = 1004;

// Every refusal is built here, so changing kRefused changes the number of all of them at once.
Error refused(std::string description) { return Error{kRefused, std::move(description)}; }

std::string quoted(std::string_view name) { return "「" + std::string(name) + "」"; }
}  // namespace

Error rowLimit() { return refused("Excelのシートの行数の上限(65,536行)を超えました。"); }
Error columnLimit() { return refused("Excelのシートの列数の上限(256列)を超えました。"); }
// The row is zero-based in the writer but one-based in the message, so row 0 is reported as row 1.
Error rowAlreadyWritten(uint32_t row) {
    return refused("書き出し済みの行(" + std::to_string(row + 1) + "行目)には書き込めません。");
}
Error textTooLong() { return refused("セルの文字列がExcelの上限(32,767文字)を超えています。"); }
Error columnWidthOutOfRange() { return refused("列幅は0から255の範囲で指定してください。"); }
Error sheetNameEmpty() { return refused("シート名が空です。"); }
Error sheetNameTooLong(std::string_view name) {
    return refused("シート名" + quoted(name) + "が31文字を超えています。");
}
Error sheetNameBadCharacter(std::string_view name) {
    return refused("シート名" + quoted(name) + "に使えない文字( : \\ / ? * [ ] または前後の ' )があります。");
}
Error sheetNameDuplicate(std::string_view name) {
    return refused("シート名" + quoted(name) + "は既に使われています。");
}
Error sheetNotInWorkbook() { return refused("指定したシートはブックにありません。"); }
Error noSheets() { return refused("ブックにシートがありません。"); }
Error tooManySheets() { return refused("シートの数が多すぎます(4,096まで)。"); }
Error tooManyStyles() { return refused("セルの書式の数がExcelの上限を超えました。"); }
Error unknownStyle() { return refused("このブックで作られていない書式です。"); }
Error colorIndexOutOfRange() { return refused("塗りつぶしの色番号は1から56の範囲で指定してください。"); }
Error alreadySaved() { return refused("保存を終えたブックには書き込めません。"); }
Error workbookTooLarge() { return refused("ブックが.xls形式の上限(4GB)を超える大きさになります。"); }
// Unlike the refusals, this error and io take their number and wording from the util helpers, not
// from kRefused.
Error readOnlyTarget() { return qrnl::readOnlyFileError(); }

Error io(int errnoValue) { return qrnl::ioError(errnoValue); }

}  // namespace xls::errors
