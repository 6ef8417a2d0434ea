#include "jet/compact/copy_step.h"

namespace jet {

void runStep(const std::string& step, const std::function<Status()>& work) {
    auto ran = guarded([&] { return work(); });
    Status result = ran.isOk() ? *ran : Status(ran.error());
    if (!result.isOk()) raise(result.error().number, step + ": " + result.error().description);
}

}  // namespace jet
