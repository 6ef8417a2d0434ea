/*
 * Turns the current row of a recordset into one separated text line, and the field names into the
 * heading line, both as the bytes the recordset's text gives.
 */
#include "output/text_data_line.h"

#include "catalog/table_def_types.h"
#include "jet/ado/recordset.h"
#include "jet/ado/value_text.h"

namespace quarnel {

namespace {

void appendQuoted(std::string& out, const std::string& text) {
    out += '"';
    for (char c : text) {
        // Doubling works byte by byte: in UTF-8 a double-quote byte only ever stands for the quote
        // itself.
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

}  // namespace

jet::Result<std::string> F_TextDataHeader(const jet::ado::Recordset& rs, int lastColumn, char separator) {
    std::string line;
    for (int i = 0; i <= lastColumn; ++i) {
        auto field = rs.Fields().Item(i);
        if (!field.isOk()) return field.error();
        if (i > 0) line += separator;
        // Names go out as they are, a double quote inside one not doubled.
        line += '"' + (*field)->Name() + '"';
    }
    return line + "\r\n";
}

jet::Result<std::string> F_TextDataLine(const jet::ado::Recordset& rs, const std::vector<int>& kinds, char separator) {
    std::string line;
    size_t i = 0;
    for (const auto& field : rs.Fields()) {
        // The separator goes out before any skip, so an unsupported or NULL field still keeps its
        // place and the line keeps its field count.
        if (i > 0) line += separator;
        const int kind = i < kinds.size() ? kinds[i] : kKindText;
        ++i;
        if (kind == kKindUnsupported) continue;
        auto value = field.Value();
        if (!value.isOk()) return value.error();
        if ((*value)->isNull()) continue;
        appendQuoted(line, jet::ado::valueText(**value));
    }
    return line + "\r\n";
}

}  // namespace quarnel
