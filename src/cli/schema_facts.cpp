#include "cli/schema_facts.h"

namespace qrnl {

namespace {

const jet::Property* columnProperty(const jet::PropertyMap& properties, const std::string& column, const char* name) {
    const jet::PropertyBlock* block = properties.part(column);
    return block ? block->find(name) : nullptr;
}

}  // namespace

bool isRequired(const jet::ColumnDef& c, const jet::PropertyMap& properties) {
    if (!c.isNullable()) return true;
    const jet::Property* p = columnProperty(properties, c.name, "Required");
    return p && p->value.kind() == jet::ValueKind::Boolean && p->value.asBoolean();
}

std::string defaultExpression(const jet::PropertyMap& properties, const std::string& column) {
    const jet::Property* p = columnProperty(properties, column, "DefaultValue");
    if (!p || p->value.kind() != jet::ValueKind::Text) return "";
    std::string text = p->value.asText();
    text.erase(0, text.find_first_not_of(" ="));
    return text;
}

std::string withUnixLines(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i)
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) out += text[i];
    return out;
}

}  // namespace qrnl
