#pragma once
// The browser's command line: the page address's query string, e.g.
// `?scene=Level%201&seed=7&autoplay=1`, read as the arguments `--scene=Level 1 --seed=7
// --autoplay=1` for ParseOptions, so a page is driven as the binary is. `name` alone is
// `--name`. Options that mean nothing in a browser (files, window size, headless runs) are
// refused with a message.
#include <string>
#include <string_view>
#include <vector>

namespace glint {

struct QueryArguments {
    std::vector<std::string> arguments;  // without the program name
    std::string error;                   // empty when the query was read
};

QueryArguments ArgumentsFromQuery(std::string_view query);

}  // namespace glint
