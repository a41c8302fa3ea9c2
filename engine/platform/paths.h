#pragma once
// Where the game keeps its files on this machine.
#include <filesystem>

namespace glint {

// The folder for the player's data (the progress store): $XDG_DATA_HOME/glint, else
// $HOME/.local/share/glint, else ./glint-data. Empty or relative values of those variables
// are ignored, as the XDG base directory rules ask. The folder is not created here.
std::filesystem::path DefaultDataDir();

}  // namespace glint
