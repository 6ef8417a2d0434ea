#include "jet/ado/ado_errors.h"

namespace jet::ado {

Error noCurrentRecord() {
    return {errnum::NoCurrentRecord,
            "BOF と EOF のいずれかが True になっているか、または現在のレコードが削除されています。"
            "要求された操作には、現在のレコードが必要です。"};
}

Error itemNotFound() {
    return {errnum::ItemNotFound, "要求された名前、または序数に対応する項目がコレクションに見つかりません。"};
}

Error notCapable() {
    return {errnum::NotCapable, "オブジェクトまたはプロバイダは要求された操作を実行できません。"};
}

Error invalidArgument() {
    return {errnum::InvalidArgument, "引数が間違った型、許容範囲外、または競合しています。"};
}

Error objectClosed() {
    return {errnum::ObjectClosed, "オブジェクトが閉じている場合は、操作は許可されません。"};
}

Error objectOpen() {
    return {errnum::ObjectOpen, "オブジェクトが開いている場合は、操作は許可されません。"};
}

Error providerNotFound() {
    return {errnum::ProviderNotFound, "プロバイダが見つかりません。正しくインストールされていない可能性があります。"};
}

Error connectionUnusable() {
    return {errnum::ConnectionUnusable,
            "この操作を実行するために接続を使用できません。このコンテキストで閉じられているか、無効です。"};
}

Error fileNotFound(const std::string& path) {
    return {errnum::JetFailure, "ファイル '" + path + "' が見つかりません。"};
}

Error unrecognizedFormat(const std::string& path) {
    return {errnum::JetFailure, "データベース形式 '" + path + "' を認識できません。"};
}

Error badPassword() { return {errnum::BadPassword, "パスワードが不正です。"}; }

Error databaseBusy() {
    return {errnum::JetFailure,
            "データベースは実行中のクエリが使用しています。クエリが終わるか中止されてからやり直してください。"};
}

Error notSupportedYet(const std::string& what) {
    return {errnum::NotCapable, "この操作はまだサポートされていません: " + what};
}

}  // namespace jet::ado
