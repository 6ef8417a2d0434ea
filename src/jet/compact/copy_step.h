#pragma once
// A compaction reports which step failed: each step runs under its name, and an error raised in it
// carries the name in front of its own description (its number stays the provider's).
#include <functional>
#include <string>

#include "jet/common/error.h"

namespace jet {

// Runs `work`; a failure, raised or returned, is raised again as "<step>: <description>".
void runStep(const std::string& step, const std::function<Status()>& work);

}  // namespace jet
