#pragma once
// Runs the real glint binary headless on a fresh data folder, with an optional input script,
// and reads back the state it dumps at the end. For the tests that drive the game as a player
// would and check what it shows.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "support/run_command.h"

namespace glint::test {

struct HeadlessRun {
    CommandRun run;        // exit status and everything printed (errors included)
    nlohmann::json state;  // the dumped state; discarded (is_discarded()) when none was written
    std::string command;

    const nlohmann::json* Object(const std::string& name) const {
        if (!state.is_object() || !state.contains("objects")) return nullptr;
        for (const auto& o : state["objects"])
            if (o["name"] == name) return &o;
        return nullptr;
    }
    const nlohmann::json* Tagged(const std::string& tag) const {
        if (!state.is_object() || !state.contains("objects")) return nullptr;
        for (const auto& o : state["objects"])
            if (o["tag"] == tag) return &o;
        return nullptr;
    }
    bool Shown(const std::string& name) const {
        const nlohmann::json* o = Object(name);
        return o && (*o)["shown"].get<bool>();
    }
};

// `glint --headless ARGS --data-dir D [--script S] --dump-state F`, in a folder of its own named
// after `name` (unique per test process) that is removed afterwards.
inline HeadlessRun RunHeadless(const std::string& name, const std::string& args,
                               const std::string& script = "") {
    namespace fs = std::filesystem;
    const fs::path dir =
        fs::temp_directory_path() / ("glint-" + name + "-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "data");
    HeadlessRun r;
    r.command = std::string(GLINT_BINARY) + " --headless " + args + " --data-dir '" +
                (dir / "data").string() + "' --dump-state '" + (dir / "out.json").string() + "'";
    if (!script.empty()) {
        std::ofstream(dir / "script.txt") << script;
        r.command += " --script '" + (dir / "script.txt").string() + "'";
    }
    r.run = RunCommand(r.command + " 2>&1");
    std::ifstream in(dir / "out.json");
    r.state = nlohmann::json::parse(in, nullptr, false);
    in.close();
    fs::remove_all(dir);
    return r;
}

}  // namespace glint::test
