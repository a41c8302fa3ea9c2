// Fuzz bodies of the text inputs: the command line and the input script.
#include <stdexcept>
#include <string>
#include <vector>

#include "app/options.h"
#include "app/script.h"
#include "fuzz/fuzz_targets.h"

namespace glint::fuzz {

int Script(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        std::vector<ScriptAction> actions = ParseScript(text, "fuzz.script");
        for (const ScriptAction& a : actions) {
            if (a.target.empty() || !(a.time >= 0.0)) __builtin_trap();  // parser let it by
        }
    } catch (const std::runtime_error&) {
        // a clear message naming the line: what a bad script should give
    }
    return 0;
}

int Options(const uint8_t* data, size_t size) {
    std::vector<std::string> args{"glint"};
    std::string current;
    for (size_t i = 0; i < size && args.size() < 64; ++i) {
        if (data[i] == 0) {
            args.push_back(current);
            current.clear();
        } else {
            current += static_cast<char>(data[i]);
        }
    }
    args.push_back(current);
    std::vector<const char*> argv;
    for (const auto& a : args) argv.push_back(a.c_str());
    const ParseResult r = ParseOptions(static_cast<int>(argv.size()), argv.data());
    // Either options to run with, or an exit status with something to say.
    if (!r.options && r.message.empty()) __builtin_trap();
    if (r.options && (r.options->width < 160 || r.options->height < 120)) __builtin_trap();
    return 0;
}

}  // namespace glint::fuzz
