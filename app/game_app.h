#pragma once
// Runs the game from parsed options: sets up the services, loads the first scene and runs the
// main loop, headless or in a window. Returns the process exit status.
#include "app/options.h"

namespace glint {

int RunGame(const Options& options);

}  // namespace glint
