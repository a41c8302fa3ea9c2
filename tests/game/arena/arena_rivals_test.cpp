// The rivals: destinations drawn without repetition, re-planning on any destination touched,
// diamonds scored and removed on the way, stopping and resuming, and standing still in an arena
// without destinations.
#include "game/arena/arena_rivals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "support/harness.h"
#include "support/recording_screen.h"

namespace glint::test {
namespace {

std::string Destination(const char* name, float x, float z) {
    return std::string(R"(,{"name": ")") + name + R"(", "tag": "Destination", "position": [)" +
           std::to_string(x) + ", 0.5, " + std::to_string(z) +
           R"(], "components": [{"type": "TriggerVolume", "radius": 1.0}]})";
}

// A rival of character 2 at the origin beside a recording screen of the collect-diamonds mode.
std::string RivalScene(const std::string& objects) {
    return R"({"navigation": false, "objects": [
        {"name": "Screen", "components": [{"type": "RecordingScreen", "mode": 1}]},
        {"name": "Rival", "components": [
            {"type": "CollectDiamondsMode", "agent": "Rival", "CharacterIndex": 2},
            {"type": "NavAgent", "speed": 4, "acceleration": 50, "avoidance": false},
            {"type": "TriggerVolume", "radius": 0.5, "center": [0, 0.9, 0]},
            {"type": "Animator", "states": ["Idle", "Running"], "defaultState": "Running"}]})" +
           objects + "]}";
}

class RivalTest : public ::testing::Test {
protected:
    void Load(const std::string& objects) {
        h.LoadText(RivalScene(objects));
        h.Step();
    }
    CollectDiamondsMode& rival() { return h.Get<CollectDiamondsMode>("Rival"); }
    NavAgent& agent() { return h.Get<NavAgent>("Rival"); }
    Vec3 where() { return h.Object("Rival").transform().position(); }
    // The destination the agent was last sent to, by name.
    std::string Heading() {
        for (GameObject* d : h.world().FindAllWithTag("Destination"))
            if (glm::length(d->transform().position() - agent().destination()) < 1e-4f)
                return d->name();
        return "";
    }
    Harness h;
};

TEST_F(RivalTest, WithOneDestinationItWalksThereAndStays) {
    Load(Destination("Only", 0, 8));
    EXPECT_EQ(Heading(), "Only");
    h.StepSeconds(4.0);
    const Vec3 arrived = where();
    EXPECT_LT(std::hypot(arrived.x, arrived.z - 8.0f), 0.1f);
    h.StepSeconds(3.0);
    EXPECT_EQ(Heading(), "Only");
    EXPECT_LT(std::hypot(where().x, where().z - 8.0f), 0.1f);
}

TEST_F(RivalTest, EachDestinationIsDrawnOnceACycle) {
    Load(Destination("A", 40, 0) + Destination("B", -40, 0) + Destination("C", 0, 40));
    std::vector<std::string> drawn = {Heading()};
    for (int i = 1; i < 30; ++i) {
        rival().ChangeDistination();
        drawn.push_back(Heading());
    }
    for (size_t cycle = 0; cycle < drawn.size(); cycle += 3)
        EXPECT_EQ((std::set<std::string>(drawn.begin() + cycle, drawn.begin() + cycle + 3)),
                  (std::set<std::string>{"A", "B", "C"}))
            << "cycle starting at draw " << cycle;
}

TEST_F(RivalTest, TouchingADestinationOnTheWayReplansAtOnce) {
    h.LoadText(RivalScene(Destination("Near", 0, 5) + Destination("Far", 0, 12)));
    // Send it to the far one first: its way passes through the near one.
    rival().Destinations = {h.world().FindByName("Far")};
    h.Step();
    ASSERT_EQ(Heading(), "Far");
    ASSERT_EQ(rival().Destinations.size(), 2u);  // refilled with both
    // Only the far one left to draw: touching the near one draws it, and the deck refills.
    rival().Destinations = {h.world().FindByName("Far")};
    while (where().z < 4.5f) h.Step();
    EXPECT_EQ(rival().Destinations.size(), 2u) << "no new draw on touching the near one";
    EXPECT_EQ(Heading(), "Far");
}

TEST_F(RivalTest, DiamondsOnTheWayAreScoredAndRemovedWithoutAChangeOfCourse) {
    Load(Destination("Far", 0, 12) +
         R"(,{"name": "Gem", "template": "Diamond", "position": [0, 0.8, 5]})");
    h.StepSeconds(2.0);
    EXPECT_EQ(h.Get<RecordingScreen>("Screen").calls, (std::vector<std::string>{"AddScore 2"}));
    EXPECT_EQ(h.world().FindByName("Gem"), nullptr);
    EXPECT_EQ(Heading(), "Far");
}

TEST_F(RivalTest, StoppedItStandsAndResumedItWalksToAFreshDestination) {
    Load(Destination("A", 40, 0) + Destination("B", -40, 0) + Destination("C", 0, 40));
    h.StepSeconds(1.0);
    rival().StopEnemy();
    EXPECT_EQ(h.Get<Animator>("Rival").state(), "Idle");
    EXPECT_TRUE(agent().isStopped());
    const Vec3 stood = where();
    h.StepSeconds(2.0);
    EXPECT_EQ(where(), stood);
    const size_t left = rival().Destinations.size();
    rival().ResumeEnemy();
    EXPECT_EQ(h.Get<Animator>("Rival").state(), "Running");
    EXPECT_FALSE(agent().isStopped());
    EXPECT_NE(rival().Destinations.size(), left);  // a new draw
    h.StepSeconds(1.0);
    EXPECT_GT(glm::length(where() - stood), 2.0f);
}

TEST_F(RivalTest, WithoutDestinationsItStandsWhereItIs) {
    Load("");
    EXPECT_FALSE(agent().hasDestination());
    rival().ChangeDistination();
    rival().ResumeEnemy();
    h.StepSeconds(2.0);
    EXPECT_EQ(where(), Vec3(0.0f));
    EXPECT_TRUE(rival().Destinations.empty());
}

}  // namespace
}  // namespace glint::test
