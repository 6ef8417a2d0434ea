#include "cli/engine_message_english.h"

#include <algorithm>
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

std::string filled(std::string_view english, const std::vector<std::string_view>& values, int depth) {
    std::string out;
    size_t next = 0;
    for (size_t i = 0; i < english.size(); ++i) {
        size_t close = english[i] == '{' ? english.find('}', i) : std::string_view::npos;
        if (close == std::string_view::npos) {
            out += english[i];
            continue;
        }
        std::string_view hole = english.substr(i + 1, close - i - 1);
        i = close;
        const bool inEnglish = !hole.empty() && hole.back() == 't';
        if (inEnglish) hole.remove_suffix(1);
        size_t which = next++;
        if (!hole.empty()) which = static_cast<size_t>(std::stoul(std::string(hole)));
        if (which >= values.size()) continue;
        // A value the engine filled in may itself be a message of the engine (a cause it passes on).
        auto inner = inEnglish && depth < 4 ? translated(values[which], depth + 1) : std::nullopt;
        out += inner ? *inner : std::string(values[which]);
    }
    return out;
}

// The templates with the most fixed text first, so the most specific one wins.
const std::vector<const EngineMessage*>& bySpecificity() {
    static const std::vector<const EngineMessage*> order = [] {
        std::vector<const EngineMessage*> v;
        for (const auto& m : engineMessages()) v.push_back(&m);
        auto fixedText = [](const EngineMessage* m) {
            std::string_view t = m->japanese;
            size_t holes = 0;
            for (size_t at = t.find("{}"); at != std::string_view::npos; at = t.find("{}", at + 2)) ++holes;
            return t.size() - 2 * holes;
        };
        std::stable_sort(v.begin(), v.end(), [&](auto* a, auto* b) { return fixedText(a) > fixedText(b); });
        return v;
    }();
    return order;
}

std::optional<std::string> translated(std::string_view japanese, int depth) {
    std::vector<std::string_view> values;
    for (const EngineMessage* m : bySpecificity()) {
        values.clear();
        if (matches(m->japanese, japanese, values)) return filled(m->english, values, depth);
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
