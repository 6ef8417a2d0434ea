// PARAMETERS declarations: each parameter row names one parameter and gives its Jet data type code.
#include "jet/catalog/stored_query_parts.h"

namespace jet::stored_query_detail {
namespace {

// Maps a parameter row's Flag to the type word of a PARAMETERS declaration. Codes not listed, such
// as 13 and 14, give null so the caller can report the row as damaged.
const char* parameterTypeWord(int16_t code) {
    switch (code) {
        case 0: return "Value";
        case 1: return "Bit";
        case 2: return "Byte";
        case 3: return "Short";
        case 4: return "Long";
        case 5: return "Currency";
        case 6: return "IEEESingle";
        case 7: return "IEEEDouble";
        case 8: return "DateTime";
        case 9: return "Binary";
        case 10: return "Text ( 255 )";  // Jet parameters of type text are always 255 wide
        case 11: return "LongBinary";
        case 12: return "Memo";
        case 15: return "Guid";
        case 16: return "Decimal";
        default: return nullptr;
    }
}

}  // namespace

// A row with no Flag reads as code 0 and comes back as Value. The first unknown code fails the
// whole list rather than dropping only that parameter.
Result<std::vector<QueryParameter>> readParameters(const QueryParts& parts) {
    std::vector<QueryParameter> params;
    for (const QueryRow* row : parts.parameters) {
        int16_t code = row->flag.value_or(0);
        const char* word = parameterTypeWord(code);
        if (!word)
            return Error(err::Corrupt, "クエリの定義が壊れています: パラメータ " + row->name1 +
                                           " の型 " + std::to_string(code));
        params.push_back({row->name1, word});
    }
    return params;
}

std::string parametersClause(const std::vector<QueryParameter>& params) {
    std::string clause;
    for (const auto& p : params) {
        clause += clause.empty() ? "PARAMETERS " : ", ";
        clause += sqlName(p.name) + " " + p.typeName;
    }
    // With no parameters the clause stays empty, so an empty list adds no text at all instead of a
    // bare "PARAMETERS ;".
    return clause.empty() ? clause : clause + ";";
}

}  // namespace jet::stored_query_detail
