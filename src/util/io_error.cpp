#include "util/io_error.h"

#include <cerrno>

namespace qrnl {

namespace {
struct RuntimeError {
    int number;
    const char* description;
};

RuntimeError runtimeErrorFor(int e) {
    switch (e) {
        case ENOENT: return {53, "ファイルが見つかりません。"};
        case ENOTDIR: return {76, "パスが見つかりません。"};
        case EACCES:
        case EPERM:
        case EROFS: return {75, "パス名が無効です。"};
        case EISDIR: return {75, "パス名が無効です。"};
        case ENAMETOOLONG: return {52, "ファイル名または番号が不正です。"};
        case ENOSPC:
        case EDQUOT: return {61, "ディスクの空き容量が不足しています。"};
        case EMFILE:
        case ENFILE: return {67, "ファイルが多すぎます。"};
        case EBUSY:
        case ETXTBSY: return {70, "書き込みできません。"};
        default: return {57, "デバイス I/O エラーです。"};
    }
}
}  // namespace

std::string ioErrorText(int errnoValue) {
    const RuntimeError error = runtimeErrorFor(errnoValue);
    return std::to_string(error.number) + "\r\n" + error.description;
}

Error ioError(int errnoValue) {
    const RuntimeError error = runtimeErrorFor(errnoValue);
    return Error{error.number, error.description};
}

Error readOnlyFileError() { return Error{75, "読取専用ファイルです。"}; }

std::string ioErrorDescription(int errnoValue) { return runtimeErrorFor(errnoValue).description; }

}  // namespace qrnl
