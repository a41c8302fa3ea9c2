// The autoplay bot on real navigation meshes: it plays classic levels and arena matches with
// the steering buttons alone and stops pressing when they leave the screen.
#include "game/bot/autoplay_bot.h"

#include <gtest/gtest.h>

#include "engine/nav/recast_nav.h"
#include "game/bot/route_plan.h"
#include "game/classic/canvas_script.h"
#include "game/player/player_controller.h"
#include "support/harness.h"
#include "support/recording_screen.h"
#include "tests/game/classic/classic_level.h"

namespace glint::test {
namespace {

class AutoplayBotTest : public ::testing::Test {
protected:
    AutoplayBotTest() : nav(MakeRecastNav()), h("", nav.get()) {}
    void Load(const std::string& scene, const std::string& name = "Level 4") {
        h.LoadText(scene, name);
        bot = &StartAutoplay(h.world());
    }
    bool gone(const std::string& name) { return h.world().FindByName(name) == nullptr; }
    // Steps until `done` holds or `seconds` pass; returns the game time it took.
    template <class Done>
    double Until(Done done, double seconds) {
        const double start = h.world().time();
        while (!done() && h.world().time() - start < seconds) h.Step();
        return h.world().time() - start;
    }
    Vec3 player() { return h.Object("Player").transform().position(); }

    std::unique_ptr<NavSystem> nav;
    Harness h;
    AutoplayBot* bot = nullptr;
};

// A wall across the arena with a gap at its west end: every diamond behind it is reached
// round the end of the wall, the route the mesh gives.
const std::string kWalledLevel = ClassicLevel(
    1, R"(,{"name": "Wall", "position": [3, 1, 0], "components": [
                         {"type": "Block", "size": [34, 2, 1], "walkable": false}]})" +
           Placed("Behind 1", "Diamond", {10, 0.8f, 8}) +
           Placed("Before", "Diamond", {6, 0.8f, -6}) +
           Placed("Behind 2", "Diamond", {-4, 0.8f, 12}) + Placed("Coin", "Coin", {-13, 0.7f, 0}));

TEST_F(AutoplayBotTest, CompletesAClassicLevelRoundAWallWithTheSteeringButtonsAlone) {
    Load(kWalledLevel);
    const double took = Until(
        [&] {
            return CanvasScript::Instance(h.world())->phase() == CanvasScript::Phase::Completed;
        },
        110);
    EXPECT_EQ(CanvasScript::Instance(h.world())->phase(), CanvasScript::Phase::Completed);
    EXPECT_LT(took, 40.0);
    EXPECT_EQ(h.store().GetInt("CurrentLevel"), 5);
    // On the completion panel the steering buttons are gone and nothing is held.
    h.Step();
    for (auto k : {AutoplayBot::kForward, AutoplayBot::kLeft, AutoplayBot::kRight})
        EXPECT_FALSE(bot->Holding(k));
    EXPECT_FALSE(h.Get<Button>("UpButton").pressed());
}

TEST_F(AutoplayBotTest, PlansOneOrderThroughTheDiamondsWhateverTheirOrderInTheFile) {
    // Listed far, near, middle along the way north from the spawn point.
    Load(ClassicLevel(1, Placed("Far", "Diamond", {0, 0.8f, 14}) +
                             Placed("Near", "Diamond", {0, 0.8f, -4}) +
                             Placed("Middle", "Diamond", {0, 0.8f, 5})));
    std::vector<std::string> taken;
    Until(
        [&] {
            for (const char* name : {"Far", "Near", "Middle"})
                if (gone(name) && std::find(taken.begin(), taken.end(), name) == taken.end())
                    taken.push_back(name);
            return taken.size() == 3;
        },
        60);
    EXPECT_EQ(taken, (std::vector<std::string>{"Near", "Middle", "Far"}));
}

TEST_F(AutoplayBotTest, WithTheSteeringButtonsOffTheScreenTheCharacterStandsStill) {
    Load(kWalledLevel);
    h.StepSeconds(1.0);
    EXPECT_TRUE(bot->Holding(AutoplayBot::kForward) || bot->Holding(AutoplayBot::kLeft) ||
                bot->Holding(AutoplayBot::kRight));
    CanvasScript::Instance(h.world())->PauseButton();
    h.Step();
    CanvasScript::Instance(h.world())->ContinueButton();
    // The steering group hidden as during the MG walk: the bot lets go and the character stays
    // where it is; it has no other way to move it.
    CanvasScript::Instance(h.world())->MGButtonOFF();
    h.Step();
    const Vec3 at = player();
    const float heading = h.Object("Player").transform().yaw();
    h.StepSeconds(5.0);
    EXPECT_EQ(player(), at);
    EXPECT_EQ(h.Object("Player").transform().yaw(), heading);
    EXPECT_FALSE(bot->Holding(AutoplayBot::kForward));
    CanvasScript::Instance(h.world())->MGButtonON();
    h.StepSeconds(2.0);
    EXPECT_GT(glm::distance(player(), at), 1.0f);
}

TEST_F(AutoplayBotTest, InAnArenaMatchItHeadsForTheNearestDiamondAsTheyChange) {
    std::string arena = ClassicLevel(
        1, Placed("East", "Diamond", {12, 0.8f, -10}) + Placed("North", "Diamond", {0, 0.8f, 8}));
    // The same floor as an arena: the recording screen claims mode 1 after the level's screen.
    arena.insert(
        arena.size() - 2,
        R"(,{"name": "Arena Screen", "components": [{"type": "RecordingScreen", "mode": 1}]})");
    Load(arena, "Collect Diamonds 1");
    ASSERT_EQ(PlayerController::instance(h.world())->ModeIndex, 1);
    h.StepSeconds(0.5);
    // A diamond appears right beside the character: it is the nearest now.
    h.Object("East").transform().SetPosition(player() + Vec3(-3.0f, 0.8f, 0.0f));
    Until([&] { return gone("East"); }, 10);
    EXPECT_TRUE(gone("East"));
    EXPECT_FALSE(gone("North"));
    Until([&] { return gone("North"); }, 20);
    EXPECT_TRUE(gone("North"));
    EXPECT_EQ(h.Get<RecordingScreen>("Arena Screen").calls,
              (std::vector<std::string>{"AddScore 0", "AddScore 0"}));
}

// Diamonds on a grid of `columns` x `rows`, `step` apart, from `corner`, named "D0", "D1"...
std::string Grid(int columns, int rows, float step, Vec3 corner) {
    std::string out;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            out += Placed(
                "D" + std::to_string(r * columns + c), "Diamond",
                corner + Vec3(step * static_cast<float>(c), 0.0f, step * static_cast<float>(r)));
    return out;
}

// The plan is a few milliseconds of work a frame: the character stands still for the frames
// it takes (40 diamonds: 820 path queries), then walks the planned order to the end.
TEST_F(AutoplayBotTest, SpreadsItsPlanOverTheFirstFramesThenCompletesTheLevel) {
    Load(ClassicLevel(2, Grid(8, 5, 3.5f, {-12.0f, 0.8f, -4.0f})));
    const Vec3 start = player();
    int still = 0;
    while (!(bot->Holding(AutoplayBot::kForward) || bot->Holding(AutoplayBot::kLeft) ||
             bot->Holding(AutoplayBot::kRight)) &&
           still < 100) {
        h.Step();
        ++still;
    }
    EXPECT_GT(still, 1);
    EXPECT_LT(still, 10);
    EXPECT_EQ(player(), start);
    Until(
        [&] {
            return CanvasScript::Instance(h.world())->phase() == CanvasScript::Phase::Completed;
        },
        170);
    EXPECT_EQ(CanvasScript::Instance(h.world())->phase(), CanvasScript::Phase::Completed);
}

// Past the most it plans for, the bot walks to the nearest diamond next, from the first frame.
TEST_F(AutoplayBotTest, ALevelOfMoreDiamondsThanItPlansForIsWalkedNearestFirst) {
    const int side = 11;  // 121 diamonds
    ASSERT_GT(side * side, RoutePlanner::kMostTargets);
    Load(ClassicLevel(2, Grid(side, side, 1.2f, {-6.0f, 0.8f, -6.0f}) +
                             Placed("Far", "Diamond", {15, 0.8f, 15})));
    h.Step();
    h.Step();
    EXPECT_TRUE(bot->Holding(AutoplayBot::kForward) || bot->Holding(AutoplayBot::kLeft) ||
                bot->Holding(AutoplayBot::kRight));
    Until(
        [&] {
            return CanvasScript::Instance(h.world())->phase() == CanvasScript::Phase::Completed;
        },
        170);
    EXPECT_EQ(CanvasScript::Instance(h.world())->phase(), CanvasScript::Phase::Completed);
}

// Made one unit of work at a time, over many steps, the plan is the one made in one go.
TEST_F(AutoplayBotTest, APlanMadeAPieceAtATimeIsThePlanMadeInOneGo) {
    Load(kWalledLevel);
    h.Step();
    std::vector<Vec3> targets;
    for (const char* name : {"Behind 1", "Before", "Behind 2"})
        targets.push_back(h.Object(name).transform().position());
    for (int i = 0; i < 9; ++i)
        targets.push_back(Vec3(-15.0f + 3.5f * static_cast<float>(i), 0.8f, 15.0f - i % 3));
    const Vec3 start{0.0f, 0.0f, -10.0f};
    RoutePlanner planner(start, targets);
    ASSERT_TRUE(planner.Plans());
    int steps = 0;
    while (!planner.Step(h.world(), 1)) ++steps;
    const RoutePlan whole = PlanRoute(h.world(), start, targets);
    EXPECT_EQ(planner.Plan().order, whole.order);
    EXPECT_EQ(planner.Plan().legs, whole.legs);
    EXPECT_GT(steps, 13 * 12 / 2);  // at least one step for each path query
    const RoutePlanner many(start, std::vector<Vec3>(RoutePlanner::kMostTargets + 1, start));
    EXPECT_FALSE(many.Plans());
    EXPECT_TRUE(many.Done());
}

TEST(RoutePlanTest, TheWalkThroughAllTargetsIsShortAndMarksTheUnreachable) {
    // Points on a line, listed out of order: the walk visits them in line order.
    std::vector<std::vector<float>> d(5, std::vector<float>(5));
    const float x[5] = {0, 9, 1, 5, 3};  // the start, then four targets
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 5; ++j) d[i][j] = std::fabs(x[i] - x[j]);
    const RoutePlan plan = PlanRoute(d);
    EXPECT_EQ(plan.order, (std::vector<int>{1, 3, 2, 0}));
    EXPECT_FLOAT_EQ(plan.Length(), 9.0f);
    EXPECT_TRUE(plan.reachesAll);
    d[0][4] = d[4][0] = d[1][4] = d[4][1] = d[2][4] = d[4][2] = d[3][4] = d[4][3] = kUnreachable;
    EXPECT_FALSE(PlanRoute(d).reachesAll);
    EXPECT_TRUE(PlanRoute(std::vector<std::vector<float>>(1, {0.0f})).order.empty());
}

}  // namespace
}  // namespace glint::test
