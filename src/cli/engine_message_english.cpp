#include "cli/engine_message_english.h"

#include <optional>

#include "cli/messages.h"

namespace qrnl {

const std::vector<EngineMessage>& engineMessages() {
    static const std::vector<EngineMessage> messages = {
#include "cli/engine_message_table.inc"
    };
    return messages;
}

namespace {

// Whether `text` is `pattern` with each "{}" standing for some text; the texts go to `values`.
bool matches(std::string_view pattern, std::string_view text, std::vector<std::string_view>& values) {
    size_t hole = pattern.find("{}");
    if (hole == std::string_view::npos) return pattern == text;
    if (text.size() < hole || text.substr(0, hole) != pattern.substr(0, hole)) return false;
    std::string_view restPattern = pattern.substr(hole + 2);
    std::string_view rest = text.substr(hole);
    for (size_t length = 0; length <= rest.size(); ++length) {
        values.push_back(rest.substr(0, length));
        if (matches(restPattern, rest.substr(length), values)) return true;
        values.pop_back();
    }
    return false;
}

std::optional<std::string> translated(std::string_view japanese, int depth);

// A value the engine filled in may itself be a message of the engine (a cause it passes on).
std::string filled(std::string_view pattern, const std::vector<std::string_view>& values, int depth) {
    std::string out;
    size_t next = 0;
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern.compare(i, 2, "{}") == 0) {
            if (next < values.size()) {
                std::string_view v = values[next++];
                auto inner = depth < 3 ? translated(v, depth + 1) : std::nullopt;
                out += inner ? *inner : std::string(v);
            }
            ++i;
        } else {
            out += pattern[i];
        }
    }
    return out;
}

std::optional<std::string> translated(std::string_view japanese, int depth) {
    std::vector<std::string_view> values;
    for (const EngineMessage& m : engineMessages()) {
        values.clear();
        if (matches(m.japanese, japanese, values)) return filled(m.english, values, depth);
    }
    return std::nullopt;
}

}  // namespace

std::string englishOf(std::string_view japanese) {
    if (auto whole = translated(japanese, 0)) return *whole;
    // The command line puts what it was doing before the engine's words ("Orders: ..."), and so
    // does the engine now and then: the part after such a prefix may be the message.
    for (size_t colon = japanese.find(": "); colon != std::string_view::npos; colon = japanese.find(": ", colon + 2))
        if (auto tail = translated(japanese.substr(colon + 2), 0))
            return std::string(japanese.substr(0, colon + 2)) + *tail;
    return std::string(japanese);
}

std::string engineMessage(const jet::Error& e) {
    return speaksEnglish() ? englishOf(e.description) : e.description;
}

}  // namespace qrnl
