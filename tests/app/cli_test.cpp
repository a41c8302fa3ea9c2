// The glint command line, run as a real process.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/script.h"
#include "engine/store/sqlite_store.h"

namespace glint {
namespace {

namespace fs = std::filesystem;

struct RunResult {
    int status;
    std::string output;
};

RunResult RunGlint(const std::string& args) {
    const std::string cmd = std::string(GLINT_BINARY) + " " + args + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    std::string out;
    char buf[4096];
    while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
    const int rc = pclose(p);
    return {WIFEXITED(rc) ? WEXITSTATUS(rc) : -1, out};
}

fs::path TempDir(const std::string& name) {
    fs::path d = fs::temp_directory_path() / ("glint-cli-" + name + "-" + std::to_string(getpid()));
    fs::remove_all(d);
    fs::create_directories(d);
    return d;
}

nlohmann::json ReadJson(const fs::path& p) {
    std::ifstream in(p);
    return nlohmann::json::parse(in);
}

TEST(Cli, BadInvocationsSayWhatIsWrongAndFail) {
    struct Case {
        std::string args, mentions;
    };
    const fs::path dir = TempDir("bad");
    const fs::path badScript = dir / "bad.txt";
    std::ofstream(badScript) << "0.5 key-down w\nsoon click Go\n";
    const Case cases[] = {
        {"--headless --bogus", "--bogus"},
        {"--headless --scene 'No Such Scene' --data-dir " + dir.string(),
         "unknown scene 'No Such Scene'"},
        {"--headless --network wifi", "--network"},
        {"--headless --ads maybe", "--ads"},
        {"--headless --ad-seconds 0", "--ad-seconds"},
        {"--headless --script " + (dir / "missing.txt").string(), "cannot read the script"},
        {"--headless --script " + badScript.string(), "bad.txt:2"},
    };
    for (const Case& c : cases) {
        const RunResult r = RunGlint(c.args);
        EXPECT_NE(r.status, 0) << c.args;
        EXPECT_NE(r.output.find(c.mentions), std::string::npos) << c.args << "\n" << r.output;
    }
}

TEST(Cli, HeadlessRunDumpsStateAndTheStoreSurvivesARestart) {
    const fs::path dir = TempDir("dump");
    {
        std::string msg;
        auto store = SqliteStore::Open(dir, &msg);
        ASSERT_TRUE(store) << msg;
        store->SetInt("Coins", 42);
    }
    const fs::path out = dir / "out.json";
    for (int run = 0; run < 2; ++run) {
        const RunResult r =
            RunGlint("--headless --scene Sandbox --seconds 2 --seed 3 --network local --data-dir " +
                     dir.string() + " --dump-state " + out.string());
        ASSERT_EQ(r.status, 0) << r.output;
        const auto state = ReadJson(out);
        EXPECT_EQ(state["scene"], "Sandbox");
        EXPECT_EQ(state["timeScale"], 1.0);
        EXPECT_EQ(state["frames"], 120);
        EXPECT_EQ(state["store"]["Coins"], 42);
        ASSERT_TRUE(state["objects"].is_array());
        bool sawDiamond = false;
        for (auto& o : state["objects"]) {
            ASSERT_TRUE(o.contains("name") && o.contains("tag") && o.contains("shown") &&
                        o.contains("position") && o.contains("heading") && o.contains("animation"));
            sawDiamond = sawDiamond || o["tag"] == "Diamond";
        }
        EXPECT_TRUE(sawDiamond);
        EXPECT_TRUE(state["texts"].is_array());
    }
}

TEST(Cli, WalkingIntoAWallForTwentySecondsStaysInsideTheArena) {
    const fs::path dir = TempDir("wall");
    const fs::path script = dir / "walk.txt";
    std::ofstream(script) << "0.1 key-down w\n20.1 key-up w\n";
    for (int seed : {1, 2, 3}) {
        const fs::path out = dir / "out.json";
        const RunResult r =
            RunGlint("--headless --scene Sandbox --seconds 21 --seed " + std::to_string(seed) +
                     " --data-dir " + dir.string() + " --script " + script.string() +
                     " --dump-state " + out.string());
        ASSERT_EQ(r.status, 0) << r.output;
        const auto state = ReadJson(out);
        int players = 0;
        for (auto& o : state["objects"]) {
            if (o["tag"] != "Player") continue;
            ++players;
            const float x = o["position"][0], y = o["position"][1], z = o["position"][2];
            // The walls' inner faces stand at +-15.
            EXPECT_LT(std::abs(x), 15.0f) << "seed " << seed;
            EXPECT_LT(std::abs(z), 15.0f) << "seed " << seed;
            EXPECT_NEAR(y, 0.0f, 0.3f) << "seed " << seed;  // on the floor
            EXPECT_GT(z, 5.0f) << "seed " << seed;          // it did walk
        }
        EXPECT_EQ(players, 1);
    }
}

TEST(Script, ParsesActionsAndRejectsBadLines) {
    const auto actions = ParseScript(
        "# walk\n0.5 key-down w\n2.5   key-up w  # stop\n\n1 click Next Button\n", "s.txt");
    ASSERT_EQ(actions.size(), 3u);
    EXPECT_EQ(actions[0].action, "key-down");
    EXPECT_EQ(actions[1].target, "Next Button");  // sorted by time; names may hold spaces
    EXPECT_DOUBLE_EQ(actions[2].time, 2.5);
    for (const char* bad : {"x key-down w", "1 jump w", "1 key-down q", "1 click", "-1 click A"}) {
        EXPECT_THROW(ParseScript(bad, "s.txt"), std::runtime_error) << bad;
    }
}

}  // namespace
}  // namespace glint
