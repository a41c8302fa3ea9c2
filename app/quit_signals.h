#pragma once
// SIGINT and SIGTERM as a request to end the run cleanly: the main loop sees it between two
// frames, then writes the state dump and commits the store as at any other end. A second
// signal while the game is still shutting down, SIGINT or SIGTERM, ends the process at once.
// SIGPIPE is ignored: a log line into a closed pipe fails, and the run goes on.
namespace glint {

// Installs the handlers and ignores SIGPIPE. Call before anything else installs its own (SDL leaves
// handlers that are already there alone).
void CatchQuitSignals();
// The signal that asked the run to end, or 0.
int QuitSignal();
// The signal's name for messages ("SIGINT").
const char* QuitSignalName(int signal);

}  // namespace glint
