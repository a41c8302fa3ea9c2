#pragma once
// The browser's command line: the page address's query string, e.g.
// `?scene=Level%201&seed=7&autoplay=1`, read as the arguments `--scene=Level 1 --seed=7
// --autoplay=1` for ParseOptions, so a page is driven as the binary is. `name` alone is
// `--name`. Names are matched without regard to case (`?SCENE=Sandbox` is `--scene=Sandbox`);
// values are kept as written. Names that are no option of the game (what link trackers and
// social apps add: fbclid, utm_source...) are left out, to be named in one warning, so a
// shared link still starts the game. Options that mean nothing in a browser (files, window
// size, headless runs) are refused with a message, and so is `help`, which gets the page's
// own list of options instead. `pixel-ratio` is the page's own option (no command line
// has it).
#include <string>
#include <string_view>
#include <vector>

namespace glint {

// The most drawing-buffer pixels a page draws per CSS pixel, unless the address says
// (`pixel-ratio=R`, from kMinPixelRatio to kMaxPixelRatio). A phone's screen may have 3 or
// more; the game draws every pixel in software where the browser has no GPU, and a finer
// buffer than 2x shows little on a phone's screen.
inline constexpr double kDefaultPixelRatio = 2.0;
inline constexpr double kMinPixelRatio = 0.25;
inline constexpr double kMaxPixelRatio = 8.0;

struct QueryArguments {
    std::vector<std::string> arguments;      // without the program name
    std::vector<std::string> ignored;        // names that are no option, in address order
    bool help = false;                       // `help` was asked for: show PageHelp()
    double pixelRatio = kDefaultPixelRatio;  // the cap of the page's own option
    std::string error;                       // empty when the query was read
};

QueryArguments ArgumentsFromQuery(std::string_view query);

// The one warning line for the ignored names (each cut short when long, at most a few of
// them listed); empty when none was ignored.
std::string IgnoredNamesWarning(const std::vector<std::string>& ignored);

// The options a page takes, written as they go in the address.
std::string PageHelp();

}  // namespace glint
