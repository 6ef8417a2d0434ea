#include "jet/write/row_rules_errors.h"

#include <array>

namespace jet {

namespace {

constexpr int32_t kFail = static_cast<int32_t>(0x80004005);          // E_FAIL: most engine refusals
constexpr int32_t kDataOverflow = static_cast<int32_t>(0x80040E57);  // DB_E_DATAOVERFLOW
constexpr int32_t kCantConvert = static_cast<int32_t>(0x80040E07);   // DB_E_CANTCONVERTVALUE
constexpr int32_t kInCommand = static_cast<int32_t>(0x80040E14);     // DB_E_ERRORSINCOMMAND

struct RuleText {
    RuleError rule;
    int32_t adoNumber;
    const char* text;
};

constexpr std::array kRules{
    RuleText{RuleError::ReadOnlyObject, kFail, "更新できません。データベースまたはオブジェクトは読み取り専用です。"},
    RuleText{RuleError::NotUpdatableQuery, kFail, "更新可能なクエリであることが必要です。"},
    RuleText{RuleError::CannotDeleteFrom, kFail, "指定されたテーブルから削除できませんでした。"},
    RuleText{RuleError::UnknownInsertField, kInCommand,
             "INSERT INTO ステートメントには、次の不明なフィールド名 '|' が含まれています。"
             "名前が正しく入力されているかどうかを確認して、操作をやり直してください。"},
    RuleText{RuleError::FieldTooSmall, kDataOverflow,
             "フィールドのサイズが小さすぎるため、追加しようとしたデータを格納できません。"
             "追加するデータの量を減らしてください。"},
    RuleText{RuleError::FieldNotUpdatable, kFail, "フィールド '|' を更新できません。"},
    RuleText{RuleError::RelatedRecordsExist, kFail,
             "テーブル '|' にリレーションシップが設定されたレコードがあるので、レコードを削除または変更できません。"},
    RuleText{RuleError::RelatedRecordRequired, kFail,
             "テーブル '|' にリレーションシップが設定されたレコードが必要なので、レコードの追加または変更はできません。"},
    RuleText{RuleError::RequiredField, kFail, "フィールド '|' には値が必要です。このフィールドに値を入力してください。"},
    RuleText{RuleError::ZeroLengthString, kFail, "フィールド '|' には長さ 0 の文字列を入力できません。"},
    RuleText{RuleError::ValidationRule, kFail, "|"},
    RuleText{RuleError::ValueCountMismatch, kInCommand, "クエリの値の数と出力先のフィールドの数が一致しません。"},
    RuleText{RuleError::NumericOverflow, kDataOverflow, "数値フィールドでオーバーフローが発生しました。"},
    RuleText{RuleError::TypeMismatch, kCantConvert, "抽出条件でデータ型が一致しません。"},
};

std::string fill(std::string_view text, std::initializer_list<std::string_view> args) {
    std::string out;
    auto arg = args.begin();
    for (char c : text) {
        if (c == '|' && arg != args.end()) out += *arg++;
        else out += c;
    }
    return out;
}

}  // namespace

Error ruleError(RuleError which, std::initializer_list<std::string_view> args) {
    for (const auto& r : kRules)
        if (r.rule == which) return Error(r.adoNumber, fill(r.text, args));
    return Error(kFail, "テーブルを変更できませんでした。");
}

}  // namespace jet
