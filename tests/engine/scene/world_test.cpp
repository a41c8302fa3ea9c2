// Engine behaviours the game relies on: lifecycle, destroy, scenes, instances, routines,
// repeating calls, tweens, pause, triggers and widgets.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/input/input_router.h"
#include "engine/physics/trigger_volume.h"
#include "engine/tween/tween.h"
#include "engine/ui/widgets.h"
#include "probe.h"
#include "support/harness.h"

namespace glint::test {
namespace {

class WorldTest : public ::testing::Test {
protected:
    WorldTest() { RegisterProbes(); }
    Harness h;
    World& w() { return h.world(); }
};

TEST_F(WorldTest, CallbacksFollowTheFrameOrderAndHiddenObjectsWait) {
    h.LoadText(R"({"navigation": false, "objects": [
        {"name": "A", "tag": "T", "components": [{"type": "Probe"}]},
        {"name": "B", "tag": "T", "shown": false, "components": [{"type": "Probe"}]}]})");
    Probe& a = h.Get<Probe>("A");
    Probe& b = h.Get<Probe>("B");
    EXPECT_EQ(a.creates, 1);
    EXPECT_EQ(b.creates, 1);  // created hidden: creation runs, the first frame waits
    h.Step(3);
    EXPECT_EQ(a.firstFrameAt, 1);
    EXPECT_EQ(a.frames, 3);
    EXPECT_EQ(a.afterFrames, 3);
    EXPECT_EQ(b.firstFrameAt, -1);
    EXPECT_EQ(b.frames, 0);
    // Find by tag sees shown objects only, in creation order.
    ASSERT_EQ(w().FindAllWithTag("T").size(), 1u);
    h.Object("B").SetActive(true);
    EXPECT_EQ(w().FindAllWithTag("T").size(), 2u);
    EXPECT_EQ(w().FindWithTag("T")->name(), "A");
    h.Step();
    EXPECT_EQ(b.firstFrameAt, 4);
    EXPECT_EQ(b.frames, 1);
}

TEST_F(WorldTest, DestroyIsDeferredToTheEndOfTheFrameStep) {
    h.LoadText(R"({"navigation": false, "objects": [
        {"name": "A", "components": [{"type": "Probe"}]},
        {"name": "B", "children": [{"name": "Child"}]}]})");
    Handle<GameObject> b = &h.Object("B");
    Handle<GameObject> child = &h.Object("Child");
    w().Destroy(b.get());
    EXPECT_TRUE(b);  // identifiable until the frame step ends
    EXPECT_EQ(b->name(), "B");
    h.Step();
    EXPECT_FALSE(b);
    EXPECT_FALSE(child);  // children go with their parent

    Handle<GameObject> a = &h.Object("A");
    w().Destroy(a.get(), 0.5f);
    h.StepSeconds(0.45);
    EXPECT_TRUE(a);
    h.StepSeconds(0.1);
    EXPECT_FALSE(a);
}

TEST_F(WorldTest, SceneLoadEndsEveryComponentAndInstancesReRegister) {
    const char* scene = R"({"navigation": false, "objects": [
        {"name": "S", "components": [{"type": "Single"}, {"type": "Probe"}]},
        {"name": "Music", "components": [{"type": "Probe"}]}]})";
    h.LoadText(scene, "One");
    Single* first = &h.Get<Single>("S");
    EXPECT_EQ(Single::instance(w()), first);
    w().KeepAcrossLoads(&h.Object("Music"));
    Handle<Probe> kept = &h.Get<Probe>("Music");
    const int endsBefore = *Probe::ends();
    h.LoadText(scene, "Two");
    EXPECT_EQ(w().activeSceneName(), "Two");
    EXPECT_EQ(*Probe::ends(), endsBefore + 1);  // S's probe ended, the kept one did not
    EXPECT_TRUE(kept);
    Single* second = &h.Get<Single>("S");
    EXPECT_EQ(Single::instance(w()), second);  // the old instance reads empty once unloaded

    // A load requested during a frame happens at its end.
    w().LoadScene("Three");
    EXPECT_EQ(w().activeSceneName(), "Two");
}

// Single instances belong to their world: a second world has its own, and a second claimant in
// one world is refused with a warning that names both objects.
TEST_F(WorldTest, SingleInstancesArePerWorldAndASecondClaimantIsReported) {
    const char* scene = R"({"navigation": false, "objects": [
        {"name": "S1", "components": [{"type": "Single"}]},
        {"name": "S2", "components": [{"type": "Single"}]}]})";
    testing::internal::CaptureStderr();
    h.LoadText(scene, "Pair");
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(Single::instance(w()), &h.Get<Single>("S1"));
    EXPECT_FALSE(h.Get<Single>("S2").claimed);
    EXPECT_NE(log.find("a second Single on 'S2' in scene 'Pair': the one on 'S1'"),
              std::string::npos)
        << log;

    Harness other("");
    EXPECT_EQ(Single::instance(other.world()), nullptr);
    other.LoadText(R"({"navigation": false, "objects": [
        {"name": "S3", "components": [{"type": "Single"}]}]})");
    EXPECT_EQ(Single::instance(other.world()), &other.Get<Single>("S3"));
    EXPECT_EQ(Single::instance(w()), &h.Get<Single>("S1"));
}

TEST_F(WorldTest, AKeptObjectKeepsItsWholeTree) {
    h.LoadText(R"({"navigation": false, "objects": [
        {"name": "Music", "children": [{"name": "Track", "components": [{"type": "Probe"}],
                                        "children": [{"name": "Deep"}]}]},
        {"name": "Other", "components": [{"type": "Probe"}]}]})",
               "One");
    w().KeepAcrossLoads(&h.Object("Track"));  // any object of a tree keeps the whole tree
    GameObject* late = w().CreateObject("Late");
    late->SetParent(&h.Object("Deep"));  // given to the tree after it was kept
    Handle<Probe> track = &h.Get<Probe>("Track");
    const int endsBefore = *Probe::ends();
    h.LoadText(R"({"navigation": false, "objects": [{"name": "New"}]})", "Two");
    EXPECT_EQ(*Probe::ends(), endsBefore + 1);  // Other's
    for (const char* name : {"Music", "Track", "Deep", "Late", "New"})
        EXPECT_NE(w().FindByName(name), nullptr) << name;
    EXPECT_EQ(w().FindByName("Other"), nullptr);
    EXPECT_TRUE(track);
    EXPECT_EQ(h.Object("Deep").parent(), &h.Object("Track"));
}

TEST_F(WorldTest, ADeepTreeIsPlacedShownAndDestroyedWithoutRecursion) {
    h.LoadText(R"({"navigation": false, "objects": [{"name": "Root"}]})");
    std::vector<GameObject*> chain{&h.Object("Root")};
    for (int i = 0; i < 5000; ++i) {
        GameObject* o = w().CreateObject("Link");
        o->SetParent(chain.back());
        o->transform().SetLocalPosition({1, 0, 0});
        chain.push_back(o);
    }
    GameObject& root = *chain.front();
    const Transform& tip = chain.back()->transform();
    EXPECT_NEAR(tip.position().x, 5000.0f, 1e-2f);
    // Moving and turning the root moves the tip; reading again without a change costs nothing
    // and keeps the version.
    const uint32_t before = tip.version();
    root.transform().SetPosition({0, 7, 0});
    root.transform().SetEulerAngles({0, 90, 0});
    EXPECT_NE(tip.version(), before);
    EXPECT_EQ(tip.version(), tip.version());
    EXPECT_NEAR(tip.position().y, 7.0f, 1e-2f);
    EXPECT_NEAR(tip.position().z, -5000.0f, 1e-1f);
    EXPECT_NEAR(tip.yaw(), 90.0f, 1e-2f);
    // Re-parenting keeps the world placement; an object cannot hang below its own child.
    chain[2500]->SetParent(nullptr);
    EXPECT_NEAR(tip.position().z, -5000.0f, 1e-1f);
    chain[2500]->SetParent(chain[2499]);
    EXPECT_NEAR(tip.position().z, -5000.0f, 1e-1f);
    root.SetParent(chain.back());
    EXPECT_EQ(root.parent(), nullptr);
    root.SetActive(false);
    EXPECT_FALSE(chain.back()->activeInHierarchy());
    root.SetActive(true);
    EXPECT_TRUE(chain.back()->activeInHierarchy());
    Handle<GameObject> last = chain.back();
    w().Destroy(&root);
    h.Step();
    EXPECT_FALSE(last);
    EXPECT_TRUE(w().objects().empty());
}

TEST_F(WorldTest, RoutinesWaitInGameTimeAndStopByNameOrWithTheirComponent) {
    h.LoadText(
        R"({"navigation": false, "objects": [{"name": "A", "components": [{"type": "Probe"}]}]})");
    Probe& p = h.Get<Probe>("A");
    p.StartRoutine("Sequence");
    EXPECT_EQ(p.steps, std::vector<std::string>{"start"});  // runs at once up to its first wait
    h.StepSeconds(0.99);
    EXPECT_EQ(p.steps.size(), 1u);
    h.StepSeconds(0.02);
    EXPECT_EQ(p.steps.size(), 2u);
    // A pause stretches the wait.
    w().SetTimeScale(0.0f);
    h.StepSeconds(5.0);
    EXPECT_EQ(p.steps.size(), 2u);
    w().SetTimeScale(1.0f);
    h.StepSeconds(2.0);
    EXPECT_EQ(p.steps.back(), "after 3");

    p.StartRoutine("Forever");
    p.StartRoutine("Forever");  // two independent runs
    EXPECT_EQ(p.ticks, 2);
    EXPECT_EQ(w().RunningRoutines(p, "Forever"), 2);
    h.StepSeconds(0.5);
    EXPECT_EQ(p.ticks, 4);
    p.StopRoutine("Forever");
    h.StepSeconds(2.0);
    EXPECT_EQ(p.ticks, 4);

    p.StartRoutine("Forever");
    Handle<GameObject> a = &h.Object("A");
    w().Destroy(a.get());
    h.Step();
    EXPECT_FALSE(a);
    h.StepSeconds(2.0);
}

// A routine's frame is destroyed when it is stopped or its component ends, at once and while
// the component is still there, so locals of the frame may use it as they go; one that stops
// itself keeps its frame until it suspends.
TEST_F(WorldTest, RoutineFramesGoBeforeTheirComponentAndNeverWhileTheyRun) {
    using Guard = Probe::FrameGuard;
    const auto made = [] { return Guard::made; };
    const auto gone = [] { return Guard::gone; };
    Guard::made = Guard::gone = Guard::goneWithoutOwner = 0;
    h.LoadText(R"({"navigation": false, "objects": [
        {"name": "A", "components": [{"type": "Probe"}]},
        {"name": "B", "components": [{"type": "Probe"}]}]})");
    Probe& a = h.Get<Probe>("A");
    a.StartRoutine("Guarded");
    a.StartRoutine("Guarded");
    EXPECT_EQ(made(), 2);
    a.StopRoutine("Guarded");  // stopped: both frames go now, not at the next routine step
    EXPECT_EQ(gone(), 2);
    EXPECT_EQ(a.guardsGone, 2);

    a.StartRoutine("StopsItself");
    EXPECT_EQ(a.steps, std::vector<std::string>{"stopped itself"});  // ran on to its wait
    EXPECT_EQ(gone(), 3);  // and its frame went once it had suspended
    h.StepSeconds(1.0);
    EXPECT_EQ(a.steps.size(), 1u);

    a.StartRoutine("Guarded");
    Handle<GameObject> objectA = &h.Object("A");
    w().Destroy(objectA.get());
    h.Step();
    EXPECT_FALSE(objectA);
    EXPECT_EQ(made(), 4);
    EXPECT_EQ(gone(), 4);  // with its component, in the same destroy step

    // A world that ends with a routine running ends it before the component.
    h.Get<Probe>("B").StartRoutine("Guarded");
    h.LoadText(R"({"navigation": false, "objects": []})");
    EXPECT_EQ(gone(), 5);
    {
        Harness other;
        other.LoadText(
            R"({"navigation": false, "objects": [{"name": "C", "components": [{"type": "Probe"}]}]})");
        other.Get<Probe>("C").StartRoutine("Guarded");
    }
    EXPECT_EQ(made(), 6);
    EXPECT_EQ(gone(), 6);
    EXPECT_EQ(Guard::goneWithoutOwner, 0);
}

// Registering a class again (a second start of the game in one process) keeps the record that
// live components, repeating calls and buttons point into.
TEST_F(WorldTest, RegisteringAClassAgainKeepsItsRecord) {
    h.LoadText(
        R"({"navigation": false, "objects": [{"name": "A", "components": [{"type": "Probe"}]}]})");
    Probe& p = h.Get<Probe>("A");
    const ClassInfo* before = p.classInfo();
    p.InvokeRepeating("Tick", 0.0f, 0.1f);
    RegisterProbes();
    EXPECT_EQ(Registry().Find<Probe>(), before);
    EXPECT_EQ(Registry().Find("Probe"), before);
    h.StepSeconds(0.5);
    EXPECT_GE(p.ticks, 5);
    EXPECT_TRUE(p.CallOperation("Tick"));
}

// A frame time that is not a number, or infinite, passes no time: the clocks stay usable.
TEST_F(WorldTest, AFrameTimeThatIsNotANumberPassesNoTime) {
    h.LoadText(
        R"({"navigation": false, "objects": [{"name": "A", "components": [{"type": "Probe"}]}]})");
    Probe& p = h.Get<Probe>("A");
    p.StartRoutine("Sequence");
    h.StepSeconds(0.5);
    for (float bad : {std::nanf(""), INFINITY, -INFINITY, -1.0f}) {
        w().Step(bad);
        EXPECT_NEAR(w().time(), 0.5, 1e-3) << bad;
        EXPECT_EQ(w().deltaTime(), 0.0f) << bad;
    }
    w().SetTimeScale(std::nanf(""));
    EXPECT_EQ(w().timeScale(), 0.0f);
    w().SetTimeScale(1.0f);
    h.StepSeconds(0.6);
    EXPECT_EQ(p.steps.size(), 2u);  // the routine's wait still ends
}

// A scene load asked for during a frame that fails leaves the running scene and is kept for
// the app to report.
TEST_F(WorldTest, AFailedPendingLoadIsKeptWithItsMessage) {
    h.LoadText(
        R"({"navigation": false, "objects": [{"name": "A", "components": [{"type": "Probe"}]}]})");
    const std::string running = w().activeSceneName();
    w().LoadScene("No Such Scene");
    h.Step();
    EXPECT_EQ(w().activeSceneName(), running);
    EXPECT_NE(w().FindByName("A"), nullptr);
    ASSERT_EQ(w().failedLoads().size(), 1u);
    EXPECT_EQ(w().failedLoads()[0].scene, "No Such Scene");
    EXPECT_NE(w().failedLoads()[0].error.find("No Such Scene"), std::string::npos);
}

// From C++ a routine is started and stopped by its member: a handle stops exactly its run, the
// member every run, including those started by the bound name. A name the class does not bind
// is an error that ends a test build.
TEST_F(WorldTest, RoutinesAndRepeatingCallsByMemberAndUnknownNames) {
    h.LoadText(
        R"({"navigation": false, "objects": [{"name": "A", "components": [{"type": "Probe"}]}]})");
    Probe& p = h.Get<Probe>("A");
    const RoutineHandle first = p.StartRoutine(&Probe::Forever);
    p.StartRoutine(&Probe::Forever);
    p.StartRoutine("Forever");
    EXPECT_TRUE(first);
    EXPECT_EQ(p.RunningRoutines(&Probe::Forever), 3);
    EXPECT_EQ(w().RunningRoutines(p, "Forever"), 3);
    p.StopRoutine(first);
    h.Step();
    EXPECT_EQ(p.RunningRoutines(&Probe::Forever), 2);
    p.StopRoutine(&Probe::Forever);
    h.Step();
    EXPECT_EQ(p.RunningRoutines(&Probe::Forever), 0);

    p.InvokeRepeating(&Probe::Tick, 0.0f, 0.1f);
    EXPECT_TRUE(p.IsInvoking("Tick"));
    p.CancelInvoke("Tick");
    EXPECT_FALSE(p.IsInvoking(&Probe::Tick));

    EXPECT_DEATH(p.StopRoutine("Forevr"), "Probe has no routine 'Forevr'");
    EXPECT_DEATH(p.CancelInvoke("Tock"), "Probe has no operation .* 'Tock'");
    EXPECT_DEATH(p.StartRoutine("Seqence"), "Probe has no routine 'Seqence'");
}

TEST_F(WorldTest, RepeatingCallsRunOnTheGameClockUntilCancelled) {
    h.LoadText(
        R"({"navigation": false, "objects": [{"name": "A", "components": [{"type": "Probe"}]}]})");
    Probe& p = h.Get<Probe>("A");
    p.InvokeRepeating("Tick", 0.0f, 0.1f);
    h.Step();  // no initial delay: the first call comes in this frame
    EXPECT_EQ(p.ticks, 1);
    h.StepSeconds(1.0);
    EXPECT_EQ(p.ticks, 11);
    EXPECT_TRUE(p.IsInvoking("Tick"));
    w().SetTimeScale(0.0f);
    h.StepSeconds(1.0);
    EXPECT_EQ(p.ticks, 11);
    w().SetTimeScale(1.0f);
    p.CancelInvoke("Tick");
    h.StepSeconds(1.0);
    EXPECT_EQ(p.ticks, 11);
    EXPECT_FALSE(p.IsInvoking("Tick"));
    // Restarting calls at once and picks the period up from there.
    p.InvokeRepeating("Tick", 0.0f, 0.1f);
    h.Step();
    EXPECT_EQ(p.ticks, 12);
}

TEST(TweenEasing, ExponentialEaseOutAndLinearValues) {
    struct Case {
        Ease ease;
        float t, total, expected;
    };
    const Case cases[] = {
        {Ease::OutExpo, 0.0f, 4.0f, 0.0f},
        {Ease::OutExpo, 2.0f, 4.0f, 0.96875f},
        {Ease::OutExpo, 0.4f, 4.0f, 0.5f},
        {Ease::OutExpo, 4.0f, 4.0f, 1.0f},
        {Ease::Linear, 1.5f, 3.0f, 0.5f},
        {Ease::Linear, 3.0f, 3.0f, 1.0f},
        {Ease::OutExpo, 2.75f, 3.0f, 1.0f - std::exp2(-10.0f * 2.75f / 3.0f)},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(EaseValue(c.ease, c.t, c.total), c.expected, 1e-5f) << c.t << "/" << c.total;
}

TEST_F(WorldTest, ANewMoveEndsTheRunningMoveWhereItStands) {
    h.LoadText(R"({"navigation": false, "objects": [{"name": "A"}]})");
    GameObject& a = h.Object("A");
    TweenSystem::Of(w()).MoveBy(a, {0, 12, 0}, 4.0f);  // rise, ease-out
    h.StepSeconds(2.0);
    EXPECT_NEAR(a.transform().position().y, 12.0f * 0.96875f, 1e-3f);
    TweenSystem::Of(w()).MoveBy(a, {0, -12, 0}, 3.0f,
                                Ease::Linear);  // fall from where the rise stands
    h.StepSeconds(1.5);
    EXPECT_NEAR(a.transform().position().y, 12.0f * 0.96875f - 6.0f, 1e-3f);
    // A pause freezes it; a rotation runs beside the move.
    w().SetTimeScale(0.0f);
    h.StepSeconds(1.0);
    EXPECT_NEAR(a.transform().position().y, 12.0f * 0.96875f - 6.0f, 1e-3f);
    w().SetTimeScale(1.0f);
    TweenSystem::Of(w()).RotateBy(a, {0, 180, 0}, 1.0f);
    h.StepSeconds(1.5);
    EXPECT_NEAR(a.transform().position().y, 12.0f * 0.96875f - 12.0f, 1e-3f);
    EXPECT_NEAR(a.transform().yaw(), 180.0f, 1e-2f);
    // Moves are in the object's own axes: turned 180, "forward" is -z.
    TweenSystem::Of(w()).MoveBy(a, {0, 0, 2}, 0.5f, Ease::Linear);
    h.StepSeconds(0.5);
    EXPECT_NEAR(a.transform().position().z, -2.0f, 1e-3f);
}

TEST_F(WorldTest, TriggerEnteredOncePerEntryOnBothSides) {
    h.LoadText(R"({"navigation": false, "objects": [
        {"name": "Mover", "position": [-5, 0, 0], "components": [
            {"type": "Probe"}, {"type": "TriggerVolume", "radius": 0.5}]},
        {"name": "Box", "components": [
            {"type": "Probe"}, {"type": "TriggerVolume", "shape": "box", "size": [1, 1, 1]}]},
        {"name": "Quiet", "position": [40, 0, 0], "components": [{"type": "TriggerVolume"}]}]})");
    GameObject& mover = h.Object("Mover");
    Probe& mp = h.Get<Probe>("Mover");
    Probe& bp = h.Get<Probe>("Box");
    for (int pass = 0; pass < 2; ++pass) {
        for (float x = -5.0f; x <= 5.0f; x += 0.25f) {
            mover.transform().SetPosition({x, 0, 0});
            h.Step();
        }
        for (float x = 5.0f; x >= -5.0f; x -= 0.25f) {
            mover.transform().SetPosition({x, 0, 0});
            h.Step();
        }
    }
    EXPECT_EQ(mp.touched.size(), 4u);  // in and out twice per pass
    EXPECT_EQ(bp.touched.size(), 4u);
    EXPECT_EQ(mp.touched.front(), "Box");
    // Hidden objects take part in no trigger event.
    h.Object("Box").SetActive(false);
    mover.transform().SetPosition({0, 0, 0});
    h.Step();
    EXPECT_EQ(mp.touched.size(), 4u);
}

TEST_F(WorldTest, TriggersFarFromTheOriginStillMeet) {
    // Cell indices of positions this far out do not fit an int: they share the edge cells.
    h.LoadText(R"({"navigation": false, "objects": [
        {"name": "East", "position": [1e20, 0, 0], "components": [
            {"type": "Probe"}, {"type": "TriggerVolume"}]},
        {"name": "East Gem", "position": [1e20, 0, 0.5], "components": [{"type": "TriggerVolume"}]},
        {"name": "West", "position": [-1e20, 0, -1e20], "components": [
            {"type": "Probe"}, {"type": "TriggerVolume"}]},
        {"name": "West Gem", "position": [-1e20, 0, -1e20], "components": [
            {"type": "TriggerVolume"}]}]})");
    h.Step();
    EXPECT_EQ(h.Get<Probe>("East").touched, std::vector<std::string>{"East Gem"});
    EXPECT_EQ(h.Get<Probe>("West").touched, std::vector<std::string>{"West Gem"});
}

TEST_F(WorldTest, ATriggerListenerNarrowedToTagsHearsOnlyThose) {
    // A walking diamond that turns at waypoints: it passes another diamond and a player, then
    // a waypoint; the player hears the diamond (it listens for everything), the diamond only
    // the waypoint. A tag given later counts too.
    h.LoadText(R"({"navigation": false, "objects": [
        {"name": "Walker", "tag": "Diamond", "position": [-6, 0, 0], "components": [
            {"type": "WaypointProbe"}, {"type": "TriggerVolume"}]},
        {"name": "Other Diamond", "tag": "Diamond", "position": [-3, 0, 0], "components": [
            {"type": "WaypointProbe"}, {"type": "TriggerVolume"}]},
        {"name": "Player", "position": [0, 0, 0], "components": [
            {"type": "Probe"}, {"type": "TriggerVolume"}]},
        {"name": "Waypoint", "tag": "Waypoint", "position": [3, 0, 0], "components": [
            {"type": "TriggerVolume"}]},
        {"name": "Late", "position": [6, 0, 0], "components": [{"type": "TriggerVolume"}]}]})");
    h.Object("Late").SetTag("Waypoint");
    GameObject& walker = h.Object("Walker");
    for (float x = -6.0f; x <= 7.0f; x += 0.25f) {
        walker.transform().SetPosition({x, 0, 0});
        h.Step();
    }
    EXPECT_EQ(h.Get<WaypointProbe>("Walker").touched,
              (std::vector<std::string>{"Waypoint", "Late"}));
    EXPECT_TRUE(h.Get<WaypointProbe>("Other Diamond").touched.empty());
    EXPECT_EQ(h.Get<Probe>("Player").touched, std::vector<std::string>{"Walker"});
}

// Many walkers and few waypoints: the walkers all move every frame, the waypoints stand
// still, so the pairs are searched from the waypoints' side; one walker alone is searched
// from its own side. Either way each walker hears each waypoint once per crossing, in the
// order it meets them, and a waypoint shown again under a walker is met again.
TEST_F(WorldTest, WalkersHearEveryWaypointOnceAsTheyCrossWhicheverSideIsSearched) {
    std::string scene = R"({"navigation": false, "objects": [)";
    const int kWaypoints = 8, kWalkers = 40;
    for (int i = 0; i < kWaypoints; ++i)
        scene += R"({"name": "W)" + std::to_string(i) + R"(", "tag": "Waypoint", "position": [)" +
                 std::to_string(i * 4 - 14) +
                 R"(, 0, 0], "components": [{"type": "TriggerVolume"}]},)";
    for (int i = 0; i < kWalkers; ++i)
        scene += R"({"name": "Walker )" + std::to_string(i) + R"(", "position": [-18, 0, )" +
                 std::to_string(-0.6 + 1.2 * i / (kWalkers - 1)) +
                 R"(], "components": [{"type": "WaypointProbe"}, {"type": "TriggerVolume"}]},)";
    scene.pop_back();
    h.LoadText(scene + "]}");
    std::vector<std::string> there, back;
    for (int i = 0; i < kWaypoints; ++i) there.push_back("W" + std::to_string(i));
    back.assign(there.rbegin(), there.rend());
    auto walk = [&](int first, int last, float from, float to) {
        const float step = from < to ? 0.25f : -0.25f;
        for (float x = from; step > 0 ? x <= to : x >= to; x += step) {
            for (int i = first; i <= last; ++i) {
                Transform& t = h.Object("Walker " + std::to_string(i)).transform();
                t.SetPosition({x, 0, t.position().z});
            }
            h.Step();
        }
    };
    walk(0, kWalkers - 1, -18, 18);
    for (int i = 0; i < kWalkers; ++i)
        ASSERT_EQ(h.Get<WaypointProbe>("Walker " + std::to_string(i)).touched, there) << i;
    // One walker goes back alone.
    walk(0, 0, 18, -18);
    there.insert(there.end(), back.begin(), back.end());
    EXPECT_EQ(h.Get<WaypointProbe>("Walker 0").touched, there);
    EXPECT_EQ(h.Get<WaypointProbe>("Walker 1").touched.size(), 8u);
    // Hidden under a standing walker, then shown: met again, once.
    walk(0, 0, -14, -14);
    h.Object("W0").SetActive(false);
    h.Step();
    h.Object("W0").SetActive(true);
    h.Step(3);
    there.push_back("W0");
    there.push_back("W0");
    EXPECT_EQ(h.Get<WaypointProbe>("Walker 0").touched, there);
}

// Ids are index plus generation: what takes a freed place gets a new generation, and an id
// or handle kept from before reads as gone instead of reaching the newcomer.
TEST_F(WorldTest, AStaleIdOrHandleIsRefusedWhenItsPlaceIsTakenAgain) {
    h.LoadText(R"({"navigation": false, "objects": [
        {"name": "Gem", "components": [{"type": "TriggerVolume"}]}]})");
    GameObject& gem = h.Object("Gem");
    TriggerVolume* first = gem.GetComponent<TriggerVolume>();
    const TriggerVolumeId oldVolume = first->id();
    const Handle<GameObject> oldObject = &gem;
    const Handle<TriggerVolume> oldComponent = first;
    w().Destroy(&gem);
    h.Step();
    EXPECT_FALSE(oldObject);
    EXPECT_FALSE(oldComponent);
    EXPECT_EQ(TriggerSystem::Of(w()).Find(oldVolume), nullptr);
    GameObject* next = w().CreateObject("Next Gem");
    TriggerVolume* second = next->AddComponent<TriggerVolume>();
    EXPECT_EQ(second->id().index, oldVolume.index);  // the freed place, taken again
    EXPECT_NE(second->id(), oldVolume);
    EXPECT_EQ(TriggerSystem::Of(w()).Find(oldVolume), nullptr);
    EXPECT_EQ(TriggerSystem::Of(w()).Find(second->id()), second);
    EXPECT_NE(Handle<GameObject>(next).id(), oldObject.id());
    EXPECT_FALSE(oldObject);
    EXPECT_EQ(TriggerSystem::Of(w()).Find(TriggerVolumeId{}), nullptr);
}

TEST_F(WorldTest, ADestroyedPickupStaysIdentifiableInTheHandlerAndTakesNoSecondEvent) {
    h.LoadText(R"({"navigation": false, "objects": [
        {"name": "P1", "position": [-0.6, 0, 0], "components": [
            {"type": "Probe", "destroyOnTouch": true}, {"type": "TriggerVolume"}]},
        {"name": "P2", "position": [0.6, 0, 0], "components": [
            {"type": "Probe", "destroyOnTouch": true}, {"type": "TriggerVolume"}]},
        {"name": "Gem", "components": [{"type": "TriggerVolume"}]}]})");
    h.Step();
    Probe& p1 = h.Get<Probe>("P1");
    Probe& p2 = h.Get<Probe>("P2");
    // P1 and P2 reach the gem in the same frame; whoever handles it first takes it, and
    // nobody hears of it again.
    int gemTouches = 0;
    for (auto* p : {&p1, &p2})
        for (auto& n : p->touched) gemTouches += n == "Gem";
    EXPECT_EQ(gemTouches, 1);
    EXPECT_TRUE(p1.stillThereInHandler || p2.stillThereInHandler);
    EXPECT_EQ(w().FindByName("Gem"), nullptr);
}

TEST_F(WorldTest, ButtonsClickOnDownAndUpWhileInteractableAndKeysPressThem) {
    h.LoadText(R"({"navigation": false, "objects": [
        {"name": "Target", "components": [{"type": "Probe"}]},
        {"name": "Go", "components": [
            {"type": "Button", "onClick": [
                {"target": "Target", "component": "Probe", "operation": "Tick"},
                {"target": "Target", "component": "Probe", "operation": "Add", "arg": 10}]},
            {"type": "KeyShortcut", "keys": ["enter"]}]}]})");
    Probe& p = h.Get<Probe>("Target");
    h.Click("Go");
    EXPECT_EQ(p.ticks, 11);
    h.Down("Go");
    EXPECT_EQ(p.ticks, 11);  // a click needs the release too
    h.Up("Go");
    EXPECT_EQ(p.ticks, 22);
    h.KeyDown("enter");
    h.KeyUp("enter");
    EXPECT_EQ(p.ticks, 33);
    h.Get<Button>("Go").interactable = false;
    h.Click("Go");
    EXPECT_EQ(p.ticks, 33);
}

TEST_F(WorldTest, EveryComponentHearsTheAppGoToTheBackgroundOnceEachWay) {
    h.LoadText(R"({"navigation": false, "objects": [
        {"name": "A", "components": [{"type": "Probe"}]},
        {"name": "B", "shown": false, "components": [{"type": "Probe"}]}]})");
    h.Step();
    h.world().SetInBackground(true);
    h.world().SetInBackground(true);  // the same state again: nothing new
    h.world().SetInBackground(false);
    for (const char* name : {"A", "B"})
        EXPECT_EQ(h.Get<Probe>(name).background, (std::vector<bool>{true, false})) << name;
}

struct CountingSystem : WorldSystem {
    explicit CountingSystem(World& w) : world(w) { ++made; }
    ~CountingSystem() override { ++gone; }
    World& world;
    static inline int made = 0, gone = 0;
};

TEST(WorldSystems, AreMadeOnceOnFirstUseAndGoWithTheirWorld) {
    CountingSystem::made = CountingSystem::gone = 0;
    {
        Harness h;
        EXPECT_EQ(h.world().FindSystem<CountingSystem>(), nullptr);
        CountingSystem& a = h.world().System<CountingSystem>();
        EXPECT_EQ(&h.world().System<CountingSystem>(), &a);
        EXPECT_EQ(h.world().FindSystem<CountingSystem>(), &a);
        EXPECT_EQ(&a.world, &h.world());
        EXPECT_EQ(CountingSystem::made, 1);
    }
    EXPECT_EQ(CountingSystem::gone, 1);
}

TEST_F(WorldTest, TemplatesInstantiateAtAPositionWithNoRotation) {
    h.LoadText(R"({"navigation": false, "objects": [
        {"name": "Maker", "components": [{"type": "Probe", "spawn": "Diamond"}]}]})");
    Probe& p = h.Get<Probe>("Maker");
    ASSERT_TRUE(p.spawn);
    GameObject* d = w().Instantiate(p.spawn, {3, 1, 4});
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->tag(), "Diamond");
    EXPECT_EQ(d->transform().position(), Vec3(3, 1, 4));
    EXPECT_NEAR(d->transform().yaw(), 0.0f, 1e-4f);
    EXPECT_NE(d->GetComponent<TriggerVolume>(), nullptr);
}

}  // namespace
}  // namespace glint::test
