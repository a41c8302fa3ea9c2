// The diamond sources of the catch, diamond-rain and jumpy modes: the spawners' timing and
// places, halting and restarting them, the walking diamonds' roaming, the hopping diamonds'
// cycle with its stops and resumes, the removers, and the screens stopping and restarting it all.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "engine/nav/nav_agent.h"
#include "engine/scene/world.h"
#include "engine/ui/widgets.h"
#include "game/arena/arena_screen.h"
#include "game/arena/diamond_spawners.h"
#include "game/arena/moving_diamonds.h"
#include "match_scene.h"
#include "support/harness.h"

namespace glint::test {
namespace {

// Diamond locations named after letters, in a row, with the volumes the walking diamonds touch.
std::string Locations(const std::string& names, float spacing = 6.0f) {
    std::string out;
    for (size_t i = 0; i < names.size(); ++i)
        out += std::string(R"(,{"name": ")") + names[i] +
               R"(", "tag": "DiamondLocation", "position": [)" +
               std::to_string(static_cast<float>(i) * spacing) +
               R"(, 0.8, 10], "components": [{"type": "TriggerVolume", "radius": 0.8}]})";
    return out;
}

std::string Scene(const std::string& objects) {
    return R"({"navigation": false, "objects": [{"name": "Ground"})" + objects + "]}";
}

std::string Spawner(const std::string& type, const std::string& field, const std::string& tmpl,
                    const std::string& more = "") {
    return R"(,{"name": "Spawner", "position": [3, 20, -4], "components": [{"type": ")" + type +
           R"(", ")" + field + R"(": ")" + tmpl + "\"" + more + "}]}";
}

std::vector<GameObject*> Diamonds(Harness& h) { return h.world().FindAllWithTag("Diamond"); }

bool Near(Vec3 a, Vec3 b, float eps = 1e-3f) { return glm::length(a - b) < eps; }

TEST(DiamondSpawnersTest, TheFirstThreeCatchDiamondsComeOnABAndCOneEachATenthOfASecondApart) {
    Harness h;
    // Static diamonds, so each stays where it was made.
    h.LoadText(
        Scene(Locations("ABC") + Spawner("CatchDiamondsSpawner", "MovingDiamond", "Diamond")));
    h.Step();
    ASSERT_EQ(Diamonds(h).size(), 1u) << "the first at once";
    h.Step(5);
    EXPECT_EQ(Diamonds(h).size(), 1u);
    h.Step();
    EXPECT_EQ(Diamonds(h).size(), 2u);
    h.Step(6);
    ASSERT_EQ(Diamonds(h).size(), 3u);
    std::set<std::string> places;
    for (GameObject* d : Diamonds(h))
        for (const char* name : {"A", "B", "C"})
            if (Near(d->transform().position(), h.Object(name).transform().position()))
                places.insert(name);
    EXPECT_EQ(places, (std::set<std::string>{"A", "B", "C"}));
    // The next round begins: the fourth goes to one of them again.
    h.Step(6);
    EXPECT_EQ(Diamonds(h).size(), 4u);
}

TEST(DiamondSpawnersTest, RainWithZeroLimitsFallsOnTheOriginFromTheSpawnersHeight) {
    Harness h;
    h.LoadText(Scene(
        Spawner("RainDiamondsSpawner", "Diamond", "Diamond", R"(, "Xlimits": 0, "Zlimits": 0)")));
    h.Step();
    ASSERT_EQ(Diamonds(h).size(), 1u);
    GameObject* first = Diamonds(h).front();
    // Easing out: after a third of the drop time (its first frame included) it has covered
    // 1 - 2^(-10/3) of 14.4.
    h.Step(14);
    const float covered = 14.4f * (1.0f - std::pow(2.0f, -10.0f / 3.0f));
    EXPECT_NEAR(first->transform().position().y, 20.0f - covered, 0.05f);
    h.StepSeconds(1.0);
    for (GameObject* d : Diamonds(h)) {
        const Vec3 p = d->transform().position();
        EXPECT_EQ(p.x, 0.0f);
        EXPECT_EQ(p.z, 0.0f);
    }
    EXPECT_TRUE(Near(first->transform().position(), {0.0f, 20.0f - 14.4f, 0.0f}));
}

struct HaltCase {
    const char* type;
    const char* field;
    float period;
    const char* stop;
    const char* resume;
    const char* more = "";  // further fields of the spawner
};

class HaltedSpawnerTest : public ::testing::TestWithParam<HaltCase> {};

TEST_P(HaltedSpawnerTest, MakesNothingWhileHaltedAndOneAtOnceOnResumeThenKeepsItsPeriod) {
    const HaltCase c = GetParam();
    Harness h;
    h.LoadText(Scene(Locations("ABCD") + Spawner(c.type, c.field, "Diamond", c.more)));
    Component* spawner = h.Object("Spawner").GetComponent<Component>();
    h.StepSeconds(1.0);
    const size_t before = Diamonds(h).size();
    ASSERT_TRUE(spawner->CallOperation(c.stop));
    h.StepSeconds(5.0);
    EXPECT_EQ(Diamonds(h).size(), before);
    ASSERT_TRUE(spawner->CallOperation(c.resume));
    h.Step();
    EXPECT_EQ(Diamonds(h).size(), before + 1) << "one at once, none made up for";
    // The period runs from the restart, whose diamond comes in the frame after it.
    const int periodFrames = static_cast<int>(std::lround(c.period * 60.0f));
    h.Step(periodFrames - 2);
    EXPECT_EQ(Diamonds(h).size(), before + 1);
    h.Step();
    EXPECT_EQ(Diamonds(h).size(), before + 2);
}

INSTANTIATE_TEST_SUITE_P(Spawners, HaltedSpawnerTest,
                         ::testing::Values(HaltCase{"CatchDiamondsSpawner", "MovingDiamond", 0.1f,
                                                    "StopSpawningTimer", "ResumeSpawningTimer"},
                                           HaltCase{"JumpyDiamondsSpawner", "JumpingDiamond", 0.2f,
                                                    "StopSpawningTimer", "ResumeSpawningTimer"},
                                           HaltCase{"RainDiamondsSpawner", "Diamond", 0.15f,
                                                    "StopSpawning", "ResumeSpawning"}),
                         [](const auto& info) { return std::string(info.param.type); });

TEST(DiamondSpawnersTest, ASceneWithoutDiamondLocationsGetsNoWalkingOrHoppingDiamonds) {
    for (const char* type : {"CatchDiamondsSpawner", "JumpyDiamondsSpawner"}) {
        SCOPED_TRACE(type);
        Harness h;
        h.LoadText(Scene(Spawner(type, type[0] == 'C' ? "MovingDiamond" : "JumpingDiamond",
                                 type[0] == 'C' ? "Moving Diamond" : "Jumping Diamond")));
        h.StepSeconds(2.0);
        EXPECT_TRUE(Diamonds(h).empty());
    }
}

// ---- Walking diamonds ----------------------------------------------------------------------

class CatchDiamondTest : public ::testing::Test {
protected:
    CatchDiamond& Make(const std::string& locations, const char* at) {
        h.LoadText(Scene(Locations(locations)));
        GameObject* d = h.world().Instantiate(h.world().FindTemplate("Moving Diamond"),
                                              h.Object(at).transform().position());
        h.Step();
        return *d->GetComponent<CatchDiamond>();
    }
    Harness h;
};

TEST_F(CatchDiamondTest, AHaltedDiamondStandsAndResumesToANewlyDrawnLocation) {
    CatchDiamond& d = Make("ABCDE", "A");
    h.StepSeconds(0.5);
    NavAgent& agent = *d.agent;
    d.StopDiamond();
    const Vec3 heldAt = d.transform().position();
    const Vec3 target = agent.destination();
    h.StepSeconds(2.0);
    EXPECT_TRUE(Near(d.transform().position(), heldAt)) << "held where it stood";
    const size_t left = d.Destinations.size();
    d.ResumeDiamond();
    EXPECT_FALSE(agent.isStopped());
    EXPECT_NE(agent.destination(), target);
    EXPECT_EQ(d.Destinations.size(), left - 1) << "drawn from what is left of the round";
    h.StepSeconds(0.5);
    EXPECT_FALSE(Near(d.transform().position(), heldAt));
}

// With two locations every arrival has a location drawn afresh; a diamond that drew the one it
// stands in would stay there for good.
TEST_F(CatchDiamondTest, KeepsRoamingBetweenTwoLocations) {
    CatchDiamond& d = Make("AB", "A");
    int visits = 0;
    bool atA = true;
    for (int f = 0; f < 60 * 60; ++f) {
        h.Step();
        const Vec3 p = d.transform().position();
        // It turns as it touches a location's volume, a little short of its centre.
        const bool nowA = std::hypot(p.x - 0.0f, p.z - 10.0f) < 1.3f;
        const bool nowB = std::hypot(p.x - 6.0f, p.z - 10.0f) < 1.3f;
        if ((atA && nowB) || (!atA && nowA)) ++visits, atA = nowA;
    }
    EXPECT_GE(visits, 10) << "a diamond walking at 2.4 crosses 6 m in 2.5 s";
}

// ---- Hopping diamonds ----------------------------------------------------------------------

class JumpyDiamondTest : public ::testing::Test {
protected:
    JumpyDiamond& Make(const std::string& objects = "", float y = 0.8f) {
        h.LoadText(Scene(objects));
        GameObject* d =
            h.world().Instantiate(h.world().FindTemplate("Jumping Diamond"), {0.0f, y, 0.0f});
        handle = d;
        h.Step();
        return *d->GetComponent<JumpyDiamond>();
    }
    float Y() { return handle->transform().position().y; }
    int Cycles(JumpyDiamond& d) { return h.world().RunningRoutines(d, "JumpyBehavior"); }
    Harness h;
    Handle<GameObject> handle;
};

TEST_F(JumpyDiamondTest, StoppedDuringARiseItStillFallsThenStaysPut) {
    JumpyDiamond& d = Make();
    h.StepSeconds(1.0);
    d.StopJumping();
    EXPECT_GT(Y(), 0.8f + 6.0f);
    h.StepSeconds(0.9);
    const float top = Y();
    h.StepSeconds(0.5);
    EXPECT_LT(Y(), top) << "falling";
    h.StepSeconds(3.0);  // the fall ended at 5 s, with the rise cut 2 s in
    const float rise = 8.0f * (1.0f - std::pow(2.0f, -5.0f));
    EXPECT_NEAR(Y(), 0.8f + rise - 8.0f, 0.02f);
    const Vec3 rest = handle->transform().position();
    h.StepSeconds(6.0);
    EXPECT_TRUE(Near(handle->transform().position(), rest));
    EXPECT_EQ(Cycles(d), 0);
}

TEST_F(JumpyDiamondTest, ResumedBeforeTheCycleEndedItRunsTwoCyclesInterleaved) {
    JumpyDiamond& d = Make();
    EXPECT_EQ(Cycles(d), 1);
    h.StepSeconds(1.0);
    d.StopJumping();
    h.StepSeconds(2.0);  // the first cycle is falling
    d.ResumeJumping();
    EXPECT_EQ(Cycles(d), 2) << "a second cycle at once";
    h.StepSeconds(3.0);  // the first has reached its end and started again
    EXPECT_EQ(Cycles(d), 2);
    h.StepSeconds(10.0);
    EXPECT_EQ(Cycles(d), 2);
    // Stopped again, both run out and nothing starts.
    d.StopJumping();
    h.StepSeconds(5.0);
    EXPECT_EQ(Cycles(d), 0);
}

TEST_F(JumpyDiamondTest, ARemoverTakesItMidHop) {
    // A slab of remover over the whole arena, 4 to 5 above the ground.
    Make(R"(,{"name": "Remover", "tag": "DiamondsRemover", "position": [0, 4.5, 0],
              "components": [{"type": "TriggerVolume", "shape": "box", "size": [80, 1, 80]}]})");
    float last = Y();
    while (handle && !handle->destroyPending() && Y() < 6.0f) {
        last = Y();
        h.Step();
    }
    h.Step();
    EXPECT_FALSE(handle);
    EXPECT_GT(last, 2.5f);
    EXPECT_LT(last, 4.0f);
}

TEST_F(JumpyDiamondTest, OneThatComesDownBelowTheArenaIsTakenAway) {
    // Starting just above the limit and stopped mid-rise, its one cycle ends 0.25 lower: it
    // passes the limit near the end of its fall, at about 4.9 s.
    JumpyDiamond& d = Make("", -1.9f);
    d.StopJumping();
    h.StepSeconds(4.7);
    EXPECT_TRUE(handle);
    h.StepSeconds(0.4);
    EXPECT_FALSE(handle);
}

// ---- The screens halt and restart their sources --------------------------------------------

struct ScreenCase {
    const char* stem;
    const char* spawner;  // scene data of the spawner component
};

class SourcesScreenTest : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(SourcesScreenTest, EndLevelHaltsTheSourcesAndResumeLevelRestartsThem) {
    const ScreenCase c = GetParam();
    Harness h;
    h.LoadText(MatchScene(c.stem, Locations("ABCD") +
                                      R"(,{"name": "Diamond Spawner", "position": [0, 15.2, 0],
                                           "components": [)" +
                                      c.spawner + "]}"));
    h.StepSeconds(1.0);
    ArenaScreen& screen = h.Get<ArenaScreen>("Screen");
    Component& spawner = *h.Object("Diamond Spawner").GetComponent<Component>();
    auto count = [&] { return static_cast<int>(Diamonds(h).size()); };
    // The recount keeps the count shown as diamonds come.
    EXPECT_EQ(h.Get<TextLabel>("Diamonds Left").text, std::to_string(screen.RemainingDiamonds));
    EXPECT_NEAR(screen.RemainingDiamonds, count(), 3);

    // The spawner and every walking or hopping diamond halted, or all going.
    auto expectHalted = [&](bool halted) {
        EXPECT_NE(spawner.IsInvoking("SpawnDiamonds"), halted);
        for (GameObject* d : Diamonds(h)) {
            if (CatchDiamond* walking = d->GetComponent<CatchDiamond>()) {
                EXPECT_EQ(walking->agent->isStopped(), halted);
            }
            if (JumpyDiamond* hopping = d->GetComponent<JumpyDiamond>()) {
                EXPECT_EQ(hopping->StopJumpingBehavior, halted);
            }
        }
    };
    screen.EndLevel();
    expectHalted(true);
    const int halted = count();
    h.StepSeconds(2.0);
    EXPECT_LE(count(), halted);

    screen.ResumeLevel();
    expectHalted(false);
    h.Step();
    EXPECT_GT(count(), halted - 3);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, SourcesScreenTest,
    ::testing::Values(
        ScreenCase{"Catch",
                   R"({"type": "CatchDiamondsSpawner", "MovingDiamond": "Moving Diamond"})"},
        ScreenCase{"Diamond Rain", R"({"type": "RainDiamondsSpawner", "Diamond": "Diamond",
                                      "Xlimits": 8, "Zlimits": 8})"},
        ScreenCase{"Jumpy Diamonds",
                   R"({"type": "JumpyDiamondsSpawner", "JumpingDiamond": "Jumping Diamond"})"}),
    [](const auto& info) {
        std::string n = info.param.stem;
        std::erase(n, ' ');
        return n;
    });

}  // namespace
}  // namespace glint::test
