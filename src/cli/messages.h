#pragma once
// qrnl speaks Japanese, like the app, unless the locale names another language: then English.
// The engine's own error descriptions are worded as the Jet provider words them, and given in
// English by engine_message_english.h under an English locale.
#include <string>

#include "cli/command.h"

namespace qrnl {

bool speaksEnglish();
inline const char* say(const Text& t) { return speaksEnglish() ? t.en : t.ja; }
inline const char* say(const char* ja, const char* en) { return speaksEnglish() ? en : ja; }
inline std::string say(const std::string& ja, const std::string& en) { return speaksEnglish() ? en : ja; }

// "qrnl: MESSAGE" on standard error, one line (an engine message in it in English when qrnl speaks
// English); returns 1.
int fail(const std::string& message);

}  // namespace qrnl
