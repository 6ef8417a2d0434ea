#include "jet/index/index_errors.h"

namespace jet {

namespace {
constexpr const char* kDuplicateKeyText =
    "インデックス、主キー、またはリレーションシップで値が重複しているので、テーブルを変更できませんでした。"
    "重複する値のあるフィールドの値を変更するか、インデックスを削除してください。"
    "または重複する値を使用できるように再定義してください。";
constexpr const char* kNullKeyText = "インデックスまたは主キーには Null 値を使用できません。";
}  // namespace

Error duplicateKeyError() { return Error(err::Generic, kDuplicateKeyText); }

bool isDuplicateKeyError(const Error& e) { return e.number == err::Generic && e.description == kDuplicateKeyText; }

Error nullKeyError() { return Error(err::Generic, kNullKeyText); }

Error indexNotMaintainableError(const std::string& table, const std::string& index, const std::string& reason) {
    return Error(err::NotSupported, "テーブル '" + table + "' のインデックス '" + index + "' を正しく更新できないため、" +
                                        "このテーブルには書き込めません (" + reason + ")。");
}

}  // namespace jet
