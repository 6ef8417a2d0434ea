#include "cli/interrupt.h"

#include <csignal>

namespace qrnl {

namespace {

volatile std::sig_atomic_t gInterrupted = 0;
jet::CancelFlag* gFlag = nullptr;

extern "C" void onInterrupt(int) {
    gInterrupted = 1;
    if (gFlag) gFlag->request();  // a lock-free atomic store, safe in a signal handler
}

}  // namespace

void catchInterrupts(jet::CancelFlag& flag) {
    gFlag = &flag;
    struct sigaction action {};
    action.sa_handler = onInterrupt;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no SA_RESTART: a read waiting at the prompt returns, so the line can be dropped
    sigaction(SIGINT, &action, nullptr);
}

bool takeInterrupt() {
    bool was = gInterrupted != 0;
    gInterrupted = 0;
    return was;
}

}  // namespace qrnl
