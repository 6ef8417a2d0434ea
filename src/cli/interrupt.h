#pragma once
// Ctrl-C in the shell: it stops the statement that runs (through the engine's cancel flag) or
// drops the line being typed, and never ends the shell itself.
#include "jet/common/cancellation.h"

namespace qrnl {

// Catches SIGINT from now on; each one requests `flag` and is remembered for takeInterrupt().
void catchInterrupts(jet::CancelFlag& flag);

// Whether Ctrl-C came since the last call.
bool takeInterrupt();

}  // namespace qrnl
