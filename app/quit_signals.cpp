#include "app/quit_signals.h"

#include <signal.h>

namespace glint {

namespace {

volatile sig_atomic_t gQuitSignal = 0;

void OnQuitSignal(int signal) {
    gQuitSignal = signal;
    // Used once: the next quit signal, of either kind, has its default effect and ends the
    // process at once. (sigaction is safe to call in a handler.)
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(SIGINT, &fallback, nullptr);
    sigaction(SIGTERM, &fallback, nullptr);
}

}  // namespace

void CatchQuitSignals() {
    struct sigaction action {};
    action.sa_handler = OnQuitSignal;
    sigemptyset(&action.sa_mask);
    // While the handler runs the other quit signal waits, then finds the default in place.
    sigaddset(&action.sa_mask, SIGINT);
    sigaddset(&action.sa_mask, SIGTERM);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    // A log line written into a pipe whose reader has gone (glint ... 2>&1 | head) must not
    // end the run: the write fails and the game goes on.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, nullptr);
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
