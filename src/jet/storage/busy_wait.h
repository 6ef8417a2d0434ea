#pragma once
// Waiting for another program. A reader that arrives while a writer is writing the database file,
// and a writer whose commit finds readers still reading, wait a bounded time for the other side
// instead of failing at once, and say once that they are waiting.
#include <chrono>
#include <functional>
#include <string>

namespace jet {

struct BusyPolicy {
    std::chrono::milliseconds timeout{15000};
    // Told once per wait, when the first attempt finds the file busy (progress for the user).
    std::function<void(const std::string& message)> onWait;
};

// Process-wide; set it before opening databases (the command line and the app do at start-up).
void setBusyPolicy(BusyPolicy policy);
const BusyPolicy& busyPolicy();

// Calls `attempt` until it returns true or the timeout has passed, sleeping a little longer each
// time; returns whether it succeeded.
bool waitWhileBusy(const std::function<bool()>& attempt, const std::string& waitingMessage);

}  // namespace jet
