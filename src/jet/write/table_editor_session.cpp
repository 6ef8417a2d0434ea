#include "jet/write/table_editor_session.h"

#include "jet/common/name_compare.h"
#include "jet/expr/conversions.h"
#include "jet/write/table_editor.h"

namespace jet {

namespace {

std::string upperAscii(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

// Equal texts mean equal keys (the reverse need not hold: a miss only costs a lookup).
std::string keyText(const Relationship& r, const std::vector<Value>& key) {
    std::string text = upperAscii(r.name);
    for (const auto& v : key) {
        text += '\x1f';
        text += std::to_string(static_cast<int>(v.kind()));
        text += ':';
        text += upperAscii(sql::toTextOrEmpty(v));
    }
    return text;
}

}  // namespace

Result<TableEditor*> EditSession::editorFor(std::string_view table) {
    if (first && sameName(first->table().name, table)) return first;
    std::string key = upperAscii(table);
    if (auto it = editors_.find(key); it != editors_.end()) return it->second.get();
    auto editor = TableEditor::openIn(*this, table);
    if (!editor.isOk()) return editor.error();
    TableEditor* raw = editor->get();
    editors_[key] = std::move(editor.value());
    return raw;
}

Result<const ForeignKeys*> EditSession::foreignKeys() {
    if (!foreignKeys_) {
        auto loaded = ForeignKeys::load(db);
        if (!loaded.isOk()) return loaded.error();
        foreignKeys_ = std::move(loaded.value());
    }
    return &*foreignKeys_;
}

bool EditSession::knownKey(const Relationship& r, const std::vector<Value>& key) const {
    return knownKeys_.count(keyText(r, key)) != 0;
}

void EditSession::rememberKey(const Relationship& r, const std::vector<Value>& key) {
    knownKeys_.insert(keyText(r, key));
}

}  // namespace jet
