#include "app/quit_signals.h"

#include <signal.h>

namespace glint {

namespace {

volatile sig_atomic_t gQuitSignal = 0;

void OnQuitSignal(int signal) { gQuitSignal = signal; }

}  // namespace

void CatchQuitSignals() {
    struct sigaction action {};
    action.sa_handler = OnQuitSignal;
    sigemptyset(&action.sa_mask);
    // The handler is used once: the next signal has its default effect and ends the process.
    action.sa_flags = SA_RESETHAND;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

int QuitSignal() { return gQuitSignal; }

const char* QuitSignalName(int signal) {
    switch (signal) {
        case SIGINT:
            return "SIGINT";
        case SIGTERM:
            return "SIGTERM";
        default:
            return "a signal";
    }
}

}  // namespace glint
