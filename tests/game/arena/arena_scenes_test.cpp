// The arena scenes: what the generator writes is what the assets hold; every arena loads with
// its navigation mesh, every point and diamond can be reached on foot, the spawn points leave
// the follow camera open floor; every arena runs with its rivals walking; and whole matches
// play to their completion panel, in the harness and in the glint binary.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "engine/nav/nav_factory.h"
#include "engine/nav/nav_query.h"
#include "engine/render/render_components.h"
#include "game/arena/arena_screen.h"
#include "game/arena/modes_time.h"
#include "game/common/modes.h"
#include "game/common/progress_record.h"
#include "game/player/player_controller.h"
#include "steering.h"
#include "support/harness.h"
#include "support/run_command.h"
#include "tools/arena/arena_content.h"

namespace glint::test {
namespace {

namespace fs = std::filesystem;

const std::vector<std::string>& ArenaScenes() {
    static const std::vector<std::string> scenes = {"Collect Diamonds 1",
                                                    "Collect Diamonds 2",
                                                    "Collect Diamonds 3",
                                                    "Collect Diamonds 4",
                                                    "One Diamond 1",
                                                    "One Diamond 2",
                                                    "One Diamond 3",
                                                    "One Diamond 4",
                                                    "Catch 1",
                                                    "Catch 2",
                                                    "Catch 3",
                                                    "Catch 4",
                                                    "Diamond Rain 1",
                                                    "Diamond Rain 2",
                                                    "Diamond Rain 3",
                                                    "Diamond Rain 4",
                                                    "Jumpy Diamonds 1",
                                                    "Jumpy Diamonds 2",
                                                    "Jumpy Diamonds 3",
                                                    "Jumpy Diamonds 4"};
    return scenes;
}

float Horizontal(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

// A harness on the game's own navigation system, with the first-run record written.
struct ArenaRun {
    std::unique_ptr<NavSystem> nav = MakeNavSystem();
    Harness h{"", nav.get()};
    explicit ArenaRun(const std::string& scene) {
        WriteFirstRunDefaults(h.store());
        h.Load(scene);
    }
    std::vector<Vec3> Positions(const char* tag) {
        std::vector<Vec3> out;
        for (GameObject* o : h.world().FindAllWithTag(tag))
            out.push_back(o->transform().position());
        return out;
    }
};

TEST(ArenaScenesTest, TheAssetsHoldWhatTheGeneratorWrites) {
    for (const arena_content::File& f : arena_content::ArenaFiles()) {
        SCOPED_TRACE(f.path);
        std::ifstream in(fs::path(GLINT_ASSETS_DIR) / f.path, std::ios::binary);
        std::ostringstream have;
        have << in.rdbuf();
        EXPECT_EQ(have.str(), f.Text()) << "run build/default/tools/arena_scenes assets";
    }
    // And the generator writes the same on every run.
    EXPECT_EQ(arena_content::ArenaFiles().back().Text(), arena_content::ArenaFiles().back().Text());
}

// The chooser and every next-match choice load a mode's stem with a variant from 1 to 4.
// The mode table and the mode list name each mode at the same place.
TEST(ArenaScenesTest, TheModeTableAgreesWithTheModeList) {
    for (int position = 0; position < kListedModeCount; ++position) {
        const ModeRow& row = ModeRowOf(kModeIndexOfListed[static_cast<size_t>(position)]);
        EXPECT_EQ(row.listPosition, position) << row.stem;
    }
}

TEST(ArenaScenesTest, EveryModeStemHasItsFourScenes) {
    std::ifstream in(fs::path(GLINT_ASSETS_DIR) / "shared" / "Mode Stems.json");
    const nlohmann::json stems = nlohmann::json::parse(in, nullptr, false);
    ASSERT_TRUE(stems.is_array());
    std::set<std::string> named;
    for (const auto& stem : stems)
        for (int v = 1; v <= 4; ++v) named.insert(stem.get<std::string>() + std::to_string(v));
    EXPECT_EQ(named, std::set<std::string>(ArenaScenes().begin(), ArenaScenes().end()));
}

TEST(ArenaScenesTest, EveryPointAndDiamondCanBeReachedAndSpawnPointsLeaveTheCameraRoom) {
    std::map<std::string, std::set<std::string>> floors;  // by mode
    for (const std::string& scene : ArenaScenes()) {
        SCOPED_TRACE(scene);
        ArenaRun run(scene);
        const Vec3 size = run.h.Get<Block>("Floor").size;
        floors[scene.substr(0, scene.size() - 2)].insert(std::to_string(size.x) + "x" +
                                                         std::to_string(size.z));
        // The mode's minimap comes with one of the match clock's rewards.
        const PlayerController* player = PlayerController::instance(run.h.world());
        const ModesTime* clock = ModesTime::instance(run.h.world());
        ASSERT_TRUE(player && clock);
        const float mapMark = ModeRowOf(player->ModeIndex).mapMark;
        EXPECT_NE(
            std::find(clock->RewardingSeconds.begin(), clock->RewardingSeconds.end(), mapMark),
            clock->RewardingSeconds.end())
            << "no reward at the minimap's mark " << mapMark;
        const std::vector<Vec3> spawns = run.Positions("SpawnPoint");
        ASSERT_GE(spawns.size(), 4u);  // three rivals on points of their own, and the player
        const bool one = scene.rfind("One Diamond", 0) == 0;
        const bool rain = scene.rfind("Diamond Rain", 0) == 0;  // its diamonds need no places
        const std::vector<Vec3> diamonds = run.Positions("Diamond");
        EXPECT_EQ(diamonds.size() == 1, one);
        std::vector<Vec3> targets = diamonds;
        for (const char* tag : {"Destination", "DiamondLocation"}) {
            const std::vector<Vec3> more = run.Positions(tag);
            EXPECT_GE(more.size(), rain && std::string(tag) == "DiamondLocation" ? 0u : 6u) << tag;
            targets.insert(targets.end(), more.begin(), more.end());
        }
        for (const Vec3& from : spawns) {
            for (const Vec3& to : targets) {
                const NavPath path = FindNavPath(run.h.world(), from, to);
                // On the target's own level (the points float up to 0.8 above the ground).
                const Vec3 end = path.corners.back();
                EXPECT_TRUE(path.reaches && Horizontal(end, to) < 0.5f && end.y > to.y - 0.9f &&
                            end.y < to.y)
                    << "from " << from.x << "," << from.z << " to " << to.x << "," << to.y << ","
                    << to.z;
            }
            // The character starts facing +z with the camera 7 units behind it: open floor
            // there and beside, in straight lines.
            for (const Vec3 away : {Vec3(0, 0, -8), Vec3(-2.5f, 0, -7), Vec3(2.5f, 0, -7),
                                    Vec3(-2.5f, 0, 0), Vec3(2.5f, 0, 0), Vec3(0, 0, 3)}) {
                const NavPath path = FindNavPath(run.h.world(), from, from + away);
                EXPECT_TRUE(path.reaches && path.Length() < glm::length(away) + 0.05f)
                    << "spawn point " << from.x << "," << from.z << " is boxed in towards "
                    << away.x << "," << away.z;
            }
        }
    }
    for (const auto& [mode, sizes] : floors)
        EXPECT_EQ(sizes.size(), 4u)
            << mode << ": the four variants should be four different arenas";
}

TEST(ArenaScenesTest, EveryArenaRunsThirtySecondsWithItsRivalsWalking) {
    for (const std::string& scene : ArenaScenes()) {
        SCOPED_TRACE(scene);
        ArenaRun run(scene);
        run.h.Step();
        std::vector<GameObject*> rivals = run.h.world().FindAllWithTag("Enemy");
        ASSERT_EQ(rivals.size(), 3u);
        std::vector<Vec3> last(rivals.size());
        std::vector<float> walked(rivals.size(), 0.0f);
        std::vector<int> still(rivals.size(), 0), longestStill(rivals.size(), 0);
        for (size_t i = 0; i < rivals.size(); ++i) last[i] = rivals[i]->transform().position();
        for (int f = 0; f < 30 * 60; ++f) {
            run.h.Step();
            for (size_t i = 0; i < rivals.size(); ++i) {
                const Vec3 p = rivals[i]->transform().position();
                const float step = Horizontal(p, last[i]);
                walked[i] += step;
                still[i] = step < 0.005f ? still[i] + 1 : 0;
                longestStill[i] = std::max(longestStill[i], still[i]);
                last[i] = p;
            }
            if (run.h.Get<ArenaScreen>("Screen").completed()) break;  // a rival took the diamond
        }
        for (size_t i = 0; i < rivals.size(); ++i) {
            SCOPED_TRACE(rivals[i]->name());
            EXPECT_GT(walked[i], 10.0f);
            EXPECT_LT(longestStill[i], 3 * 60) << "stood still for 3 seconds";
        }
    }
}

// The rank of character `who` among the four scores, as the ranking reads it.
int RankOf(const ArenaScreen& s, int who) {
    int rank = 0;
    for (int i = 0; i < 4; ++i) rank += s.Score(i) > s.Score(who);
    return rank;
}

TEST(ArenaScenesTest, AWholeCollectDiamondsMatchEndsWithTheCompletionPanelAndTheExperience) {
    ArenaRun run("Collect Diamonds 1");
    DiamondSteering steering(run.h);
    ArenaScreen& screen = run.h.Get<ArenaScreen>("Screen");
    int frames = 0;
    for (; frames < 200 * 60 && !screen.completed(); ++frames) {
        steering.Steer();
        run.h.Step();
    }
    ASSERT_TRUE(screen.completed());
    EXPECT_FALSE(run.h.Object("Playing Canvas").activeInHierarchy());
    EXPECT_EQ(run.h.world().FindAllWithTag("Enemy").size(), 3u);
    EXPECT_GT(screen.Score(0), 3.0f) << "the steered player took hardly any diamonds";
    // The record moved as the rank gives, from the first-run 1 / 0 / 10.
    const int exp[] = {10, 6, 3, 1};
    const int award = exp[RankOf(screen, 0)];
    SettingsStore& store = run.h.store();
    EXPECT_EQ(store.GetInt(keys::kEXPLevel), award >= 10 ? 2 : 1);
    EXPECT_EQ(store.GetInt(keys::kCurrentEXP), award >= 10 ? award - 10 : award);
    EXPECT_EQ(run.h.Get<TextLabel>("Finish EXP").text, std::to_string(award));
}

// Runs the glint binary headless with `args`; false when it did not exit with 0.
bool RunGlint(const std::string& args, std::string& output) {
    const test::CommandRun run =
        test::RunCommand(std::string(GLINT_BINARY) + " --headless " + args + " 2>&1");
    output += run.output;
    return run.ok();
}

// The glint binary, headless, after a first run through the main menu has written the record:
// the bot plays an arena match against three rivals to its completion panel, and the record
// holds the experience of the player's rank.
TEST(ArenaScenesTest, TheBinaryPlaysAMatchToItsCompletionPanel) {
    const fs::path dir = fs::temp_directory_path() / ("glint-arena-" + std::to_string(getpid()));
    fs::remove_all(dir);
    const std::string data = " --data-dir " + (dir / "data").string();
    std::string output;
    ASSERT_TRUE(RunGlint("--scene 'Main Menu' --seconds 0.5" + data, output)) << output;
    ASSERT_TRUE(RunGlint("--scene 'Collect Diamonds 1' --autoplay --seconds 200 --seed 3" + data +
                             " --dump-state " + (dir / "out.json").string(),
                         output))
        << output;
    std::ifstream in(dir / "out.json");
    const nlohmann::json state = nlohmann::json::parse(in, nullptr, false);
    fs::remove_all(dir);
    ASSERT_TRUE(state.is_object());
    std::map<std::string, bool> shown;
    int rivals = 0;
    for (const auto& o : state["objects"]) {
        shown[o["name"].get<std::string>()] = o["shown"].get<bool>();
        rivals += o["tag"] == "Enemy";
    }
    EXPECT_TRUE(shown["Completed Canvas"]);
    EXPECT_EQ(rivals, 3);
    // The player (skin 0) ranks below every character with more diamonds and every other one
    // with as many.
    std::map<std::string, int> counts;
    for (const auto& t : state["texts"])
        counts[t["object"].get<std::string>()] = std::atoi(t["text"].get<std::string>().c_str());
    EXPECT_GT(counts["Ch0 Score"], 0) << "the bot took no diamond";
    int rank = 0;
    for (int i = 1; i < 4; ++i)
        rank += counts["Ch" + std::to_string(i) + " Score"] >= counts["Ch0 Score"];
    const int award = std::vector<int>{10, 6, 3, 1}[static_cast<size_t>(rank)];
    EXPECT_EQ(state["store"]["EXPLevel"], award >= 10 ? 2 : 1);
    EXPECT_EQ(state["store"]["CurrentEXP"], award >= 10 ? award - 10 : award);
}

}  // namespace
}  // namespace glint::test
