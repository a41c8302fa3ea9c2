#include "game/bot/autoplay_bot.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/input/input_router.h"
#include "engine/nav/nav_query.h"
#include "engine/scene/world.h"
#include "game/bot/route_plan.h"
#include "game/common/mode_index.h"
#include "game/player/play_session.h"
#include "game/player/player_controller.h"

namespace glint {

namespace {

constexpr const char* kButtons[AutoplayBot::kKeyCount] = {"UpButton", "LeftButton", "RightButton"};
// Pointer ids of the bot's three fingers, apart from touches, the mouse, keys and scripts.
constexpr int kPointers[AutoplayBot::kKeyCount] = {601, 602, 603};

constexpr double kRoutePeriod = 0.5;         // seconds between route plans to the same target
constexpr double kChoicePeriod = 0.25;       // arena: seconds between looks for the nearest diamond
constexpr float kCornerReached = 0.05f;      // a route corner this close counts as passed
constexpr float kCornerOvershoot = 0.4f;     // how far beyond a corner on the way it aims
constexpr float kCornerLookout = 2.0f;       // nearer than this, the way past a corner is looked at
constexpr float kStraightAhead = 12.0f;      // degrees off the corner that are walked while turning
constexpr float kWidestWalkingTurn = 45.0f;  // wider turns are made on the spot
constexpr double kStuckSeconds = 1.5;
constexpr float kHeadway = 0.5f;
constexpr int kStuckReplans = 3;  // then the target waits at the end of the order

float FlatDistance(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

// Whether the walkable way from `a` to `b` is a straight line.
bool StraightTo(World& world, Vec3 a, Vec3 b) {
    const NavPath path = FindNavPath(world, a, b);
    return path.reaches && path.corners.size() <= 2;
}

// Signed difference from `from` to `to` in degrees, in (-180, 180].
float TurnBetween(float from, float to) {
    float d = std::fmod(to - from, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    if (d <= -180.0f) d += 360.0f;
    return d;
}

}  // namespace

void AutoplayBot::Bind(Binder<AutoplayBot>&) {}

AutoplayBot::AutoplayBot() = default;
AutoplayBot::~AutoplayBot() = default;

AutoplayBot& StartAutoplay(World& world) {
    GameObject* o = world.CreateObject("Autoplay");
    world.KeepAcrossLoads(o);
    return *o->AddComponent<AutoplayBot>();
}

void AutoplayBot::OnEnd() { ReleaseAll(); }

void AutoplayBot::Reset() {
    // A new scene: the input router let go of every pointer when the old one ended.
    held_.fill(false);
    planner_.reset();
    planned_.clear();
    nearestFirst_ = false;
    order_.clear();
    passedOver_.clear();
    target_.reset();
    route_.clear();
    nextChoice_ = nextRoute_ = 0.0;
    stuck_ = 0;
}

void AutoplayBot::OnFrame() {
    PlayerController* player = PlayerController::instance(world());
    if (player_.get() != player) {
        Reset();
        player_ = player;
        if (player) Plan(*player);
    }
    if (!player) return;
    if (Planning()) {
        ReleaseAll();  // it stands still until it knows where to go
        return;
    }
    // The steering buttons are the bot's only way to play; while the play session takes no
    // steering (the end panels, the offer) or the buttons are off the screen, it waits with
    // nothing held.
    GameObject* up = world().FindByName(kButtons[kForward]);
    if (!SteeringAllowed(world()) || !up || !up->activeInHierarchy()) {
        ReleaseAll();
        return;
    }
    GameObject* target = ChooseTarget(*player);
    if (!target) {
        ReleaseAll();
        return;
    }
    Steer(*player, *target);
}

void AutoplayBot::Plan(PlayerController& player) {
    classic_ = player.ModeIndex == mode::kClassic;
    if (!classic_) return;
    const std::vector<GameObject*> diamonds = world().FindAllWithTag("Diamond");
    std::vector<Vec3> at;
    at.reserve(diamonds.size());
    for (GameObject* d : diamonds) {
        at.push_back(d->transform().position());
        planned_.emplace_back(d);
    }
    planner_ = std::make_unique<RoutePlanner>(player.transform().position(), at);
    nearestFirst_ = !planner_->Plans();
}

// Goes on with the plan for this frame's share; true while it is not ready.
bool AutoplayBot::Planning() {
    if (!planner_) return false;
    if (!planner_->Step(world(), kPlanBudgetPerFrame)) return true;
    for (int i : planner_->Plan().order) order_.push_back(planned_[static_cast<size_t>(i)]);
    planner_.reset();
    planned_.clear();
    return false;
}

GameObject* AutoplayBot::ChooseTarget(PlayerController& player) {
    if (classic_ && !nearestFirst_) {
        // The next diamond of the order still there (one picked up on the way is passed over).
        while (!order_.empty() && !order_.front()) order_.erase(order_.begin());
        GameObject* next = order_.empty() ? nullptr : order_.front().get();
        if (next != target_.get()) {
            target_ = next;
            nextRoute_ = 0.0;
        }
        return next;
    }
    const double now = world().time();
    if (target_ && now < nextChoice_) return target_.get();
    nextChoice_ = now + kChoicePeriod;
    GameObject* nearest = Nearest(player);
    if (nearest != target_.get()) {
        target_ = nearest;
        nextRoute_ = 0.0;
    }
    return nearest;
}

// The nearest diamond as the crow flies, leaving out those it got stuck on while there are
// others.
GameObject* AutoplayBot::Nearest(PlayerController& player) {
    const Vec3 here = player.transform().position();
    std::erase_if(passedOver_, [](const Handle<GameObject>& h) { return !h; });
    const auto passed = [&](GameObject* d) {
        return std::any_of(passedOver_.begin(), passedOver_.end(),
                           [d](const Handle<GameObject>& h) { return h.get() == d; });
    };
    for (int round = 0; round < 2; ++round) {
        GameObject* nearest = nullptr;
        float best = std::numeric_limits<float>::max();
        for (GameObject* d : world().FindAllWithTag("Diamond")) {
            if (round == 0 && passed(d)) continue;
            const float dist = glm::distance(here, d->transform().position());
            if (dist < best) {
                best = dist;
                nearest = d;
            }
        }
        if (nearest || passedOver_.empty()) return nearest;
        passedOver_.clear();  // every one left was passed over: try them all again
    }
    return nullptr;
}

void AutoplayBot::Steer(PlayerController& player, GameObject& target) {
    const double now = world().time();
    const Transform& body = player.transform();
    const Vec3 here = body.position();

    // Headway: a character pressed against something makes none; plan again, and after a few
    // tries let this target wait.
    if (!Holding(kForward) || FlatDistance(here, progressAt_) > kHeadway) {
        progressAt_ = here;
        progressTime_ = now;
        stuck_ = 0;
    } else if (now - progressTime_ > kStuckSeconds) {
        progressTime_ = now;
        nextRoute_ = 0.0;
        if (++stuck_ >= kStuckReplans && classic_ && order_.size() > 1) {
            std::rotate(order_.begin(), order_.begin() + 1, order_.end());
            stuck_ = 0;
            return;
        }
        if (stuck_ >= kStuckReplans && classic_ && nearestFirst_) {
            passedOver_.emplace_back(&target);
            nextChoice_ = 0.0;
            stuck_ = 0;
            return;
        }
    }

    if (now >= nextRoute_ || route_.empty()) {
        route_ = FindNavPath(world(), here, target.transform().position()).corners;
        if (!route_.empty()) route_.erase(route_.begin());  // where the character stands
        nextRoute_ = now + kRoutePeriod;
    }
    // The first corner not yet passed. A corner is passed once the way on to the one after it
    // is straight from here: a character that comes close to a corner on its inside, where
    // the way on is still blocked, goes round it first.
    while (route_.size() >= 2) {
        const float d = FlatDistance(here, route_.front());
        if (d > kCornerLookout) break;
        if (d > kCornerReached && !StraightTo(world(), here, route_[1])) break;
        route_.erase(route_.begin());
    }
    // A corner on the way is aimed a little beyond, along the way toward it, so that the
    // character rounds it rather than stopping short on its inside.
    Vec3 aim = route_.empty() ? target.transform().position() : route_.front();
    if (route_.size() >= 2) {
        const Vec3 toward(aim.x - here.x, 0.0f, aim.z - here.z);
        const float len = glm::length(toward);
        if (len > 1e-3f) aim += toward / len * kCornerOvershoot;
    }

    const float distance = FlatDistance(here, aim);
    const float error = distance > 1e-3f ? TurnBetween(body.yaw(), YawOf(aim - here)) : 0.0f;
    // Turning: a frame's turn that would overshoot by more than half of itself is left out.
    const float frameTurn = PlayerController::kTurnSpeed * world().deltaTime();
    Press(kRight, error > frameTurn * 0.5f);
    Press(kLeft, error < -frameTurn * 0.5f);
    // Walking while turning when the corner lies on the circle the turn draws, or beyond it:
    // at walking speed v and turning rate w the chord to a point `error` off the heading is
    // 2 (v / w) sin(error).
    const float speed = PlayerController::kWalkSpeed * player.speedMultiplier();
    const float radius = speed / glm::radians(PlayerController::kTurnSpeed);
    const float off = std::fabs(error);
    const bool walk = off < kStraightAhead ||
                      (off < kWidestWalkingTurn &&
                       distance > 2.0f * radius * std::sin(glm::radians(off)) + kCornerReached);
    Press(kForward, walk);
}

void AutoplayBot::Press(Key k, bool down) {
    bool& held = held_[static_cast<size_t>(k)];
    if (held == down) return;
    InputRouter& input = InputRouter::Of(world());
    const int pointer = kPointers[k];
    if (down) {
        held = input.PointerDownOn(kButtons[k], pointer);
    } else {
        input.PointerUpOn(kButtons[k], pointer);
        held = false;
    }
}

void AutoplayBot::ReleaseAll() {
    for (int k = 0; k < kKeyCount; ++k) Press(static_cast<Key>(k), false);
}

}  // namespace glint
