/*
 * Turns the command line into a game run, or into help on stdout (exit 0) or an error on stderr
 * (exit 2).
 */
#include <cstdio>

#include "app/game_app.h"
#include "app/options.h"

int main(int argc, char** argv) {
    const glint::ParseResult parsed = glint::ParseOptions(argc, argv);
    if (!parsed.options) {
        std::fprintf(parsed.exitCode == 0 ? stdout : stderr, "%s\n", parsed.message.c_str());
        return parsed.exitCode;
    }
    return glint::RunGame(*parsed.options);
}
