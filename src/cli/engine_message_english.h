#pragma once
// The engine words its errors in Japanese, as the Jet provider does on a Japanese system. The
// command line speaks English under an English locale, so it carries an English text for each
// of the engine's messages here (engine_message_table.inc), keyed by the Japanese template: "{}"
// stands for the parts the engine fills in (names, numbers, a cause), which the English text takes
// over. The engine's call sites stay as they are; a test finds any message left without English.
#include <string>
#include <string_view>
#include <vector>

#include "jet/common/error.h"

namespace qrnl {

struct EngineMessage {
    const char* japanese;  // the template, "{}" where a value goes
    // "{}" the next value, "{t}" the next one in English (a cause the engine passes on), "{N}" and
    // "{Nt}" value N (from 0) where English wants another order
    const char* english;
};

const std::vector<EngineMessage>& engineMessages();

// The English text of an engine message; the message unchanged when none matches.
std::string englishOf(std::string_view japanese);

// An engine error's description in the language the command line speaks.
std::string engineMessage(const jet::Error& e);

}  // namespace qrnl
