#include "core/identifiers.h"

#include "core/app_state.h"
#include "ui/message_service.h"
#include "util/cp932.h"

namespace quarnel {

namespace {

QString withoutQuotesAndBrackets(QString name) {
    name.remove(QChar('"'));
    name.remove(QChar('['));
    name.remove(QChar(']'));
    return name;
}

QString kindWord(int kind) {
    switch (kind) {
        case static_cast<int>(NameKind::Table): return QStringLiteral("テーブル");
        case static_cast<int>(NameKind::PrimaryKey): return QStringLiteral("プライマリーキー");
        case static_cast<int>(NameKind::Column): return QStringLiteral("カラム");
        case static_cast<int>(NameKind::View): return QStringLiteral("ビュー");
        default: return {};
    }
}

// First characters a name may not have, as code-page-932 codes: control characters, blanks and
// ASCII punctuation other than '_', DEL, and the bytes around the half-width katakana.
bool isRefusedFirstCode(int code) {
    return (code >= 0 && code <= 47) || (code >= 58 && code <= 64) || (code >= 91 && code <= 94) || code == 96 ||
           (code >= 123 && code <= 161) || (code >= 222 && code <= 255);
}

}  // namespace

QString F_Bracket(const QString& name) { return "[" + withoutQuotesAndBrackets(name) + "]"; }

void S_SplitOwner(const QString& name, QString& owner, QString& bare) {
    QString copy = name;
    copy.remove(QChar('"'));
    const auto dot = copy.indexOf('.');
    if (dot < 0) {
        owner.clear();
        bare = name;
        return;
    }
    owner = copy.left(dot).toUpper();
    bare = copy.mid(dot + 1).toUpper();
}

QString F_QuoteName(const QString& name) {
    const QString cleaned = withoutQuotesAndBrackets(name);
    if (!cleaned.contains('.')) return "[" + cleaned + "]";
    QString owner;
    QString bare;
    S_SplitOwner(cleaned, owner, bare);
    return "[" + owner + "].[" + bare + "]";
}

QString F_BracketList(const QString& list) {
    QString items = list;
    return "[" + items.replace(QStringLiteral(", "), QStringLiteral("], [")) + "]";
}

QString F_StripOwner(const QString& name) {
    const auto dot = name.indexOf('.');
    return dot < 0 ? name : name.mid(dot + 1);
}

QString F_LeftOfParen(const QString& text) {
    const auto paren = text.indexOf('(');
    return paren < 0 ? QString() : text.left(paren);
}

bool F_CheckName(const QString& name, int kind, QWidget* parent) {
    const AppState& s = appState();
    const QString word = kindWord(kind);
    if (name.contains('\'')) {
        MessageService::instance().warning(parent, word + QStringLiteral("名にシングルクォーテ－ションは使えません！"),
                                           s.gAppTitle);
        return false;
    }
    if (name.isEmpty()) return true;
    const char32_t first = name.toUcs4().front();
    if (isRefusedFirstCode(qrnl::cp932::charCode(first))) {
        MessageService::instance().warning(parent, word + QStringLiteral("名の１文字目は記号以外にして下さい！"),
                                           s.gAppTitle);
        return false;
    }
    return true;
}

}  // namespace quarnel
