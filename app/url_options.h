#pragma once
// The browser's command line: the page address's query string, e.g.
// `?scene=Level%201&seed=7&autoplay=1`, read as the arguments `--scene=Level 1 --seed=7
// --autoplay=1` for ParseOptions, so a page is driven as the binary is. `name` alone is
// `--name`. Names are matched without regard to case (`?SCENE=Sandbox` is `--scene=Sandbox`);
// values are kept as written. Names that are no option of the game (what link trackers and
// social apps add: fbclid, utm_source...) are left out, to be named in one warning, so a
// shared link still starts the game. Options that mean nothing in a browser (files, window
// size, headless runs) are refused with a message, and so is `help`, which gets the page's
// own list of options instead.
#include <string>
#include <string_view>
#include <vector>

namespace glint {

struct QueryArguments {
    std::vector<std::string> arguments;  // without the program name
    std::vector<std::string> ignored;    // names that are no option, in address order
    bool help = false;                   // `help` was asked for: show PageHelp()
    std::string error;                   // empty when the query was read
};

QueryArguments ArgumentsFromQuery(std::string_view query);

// The one warning line for the ignored names (each cut short when long, at most a few of
// them listed); empty when none was ignored.
std::string IgnoredNamesWarning(const std::vector<std::string>& ignored);

// The options a page takes, written as they go in the address.
std::string PageHelp();

}  // namespace glint
