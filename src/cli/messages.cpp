#include "cli/messages.h"

#include <cstdlib>
#include <iostream>
#include <string_view>

#include "cli/engine_message_english.h"

namespace qrnl {

namespace {

// The locale that names the language of messages, as setlocale would pick it.
std::string_view messageLocale() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(name);
        if (v && *v) return v;
    }
    return "";
}

bool decideEnglish() {
    std::string_view loc = messageLocale();
    // No language named (unset, C, POSIX): the product's own language.
    if (loc.empty() || loc == "POSIX" || loc.rfind("C", 0) == 0 && (loc.size() == 1 || loc[1] == '.')) return false;
    return loc.rfind("ja", 0) != 0;
}

}  // namespace

bool speaksEnglish() {
    static const bool english = decideEnglish();
    return english;
}

int fail(const std::string& message) {
    std::cerr << "qrnl: " << (speaksEnglish() ? englishOf(message) : message) << "\n";
    return 1;
}

}  // namespace qrnl
