#include "jet/storage/busy_wait.h"

#include <algorithm>
#include <thread>

namespace jet {

namespace {

BusyPolicy& policy() {
    static BusyPolicy instance;
    return instance;
}

}  // namespace

void setBusyPolicy(BusyPolicy policy_) { policy() = std::move(policy_); }

const BusyPolicy& busyPolicy() { return policy(); }

bool waitWhileBusy(const std::function<bool()>& attempt, const std::string& waitingMessage) {
    if (attempt()) return true;
    const BusyPolicy& p = policy();
    if (p.onWait) p.onWait(waitingMessage);
    const auto deadline = std::chrono::steady_clock::now() + p.timeout;
    auto pause = std::chrono::milliseconds(1);
    while (std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::min(pause, std::chrono::duration_cast<std::chrono::milliseconds>(
                                                        deadline - std::chrono::steady_clock::now())));
        if (attempt()) return true;
        pause = std::min(pause * 2, std::chrono::milliseconds(50));
    }
    return false;
}

}  // namespace jet
