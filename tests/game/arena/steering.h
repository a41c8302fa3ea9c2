#pragma once
// Scripted steering for match tests: presses the player's four touch buttons to walk the
// character along the navigation mesh to the nearest diamond, as a player would. It moves the
// character only through the buttons.
#include <cmath>
#include <limits>

#include "engine/nav/nav_query.h"
#include "support/harness.h"

namespace glint::test {

class DiamondSteering {
public:
    explicit DiamondSteering(Harness& h) : h_(h) {}

    // One frame's presses; call before each step.
    void Steer() {
        GameObject* player = h_.world().FindWithTag("Player");
        if (!player) return;
        const Vec3 at = player->transform().position();
        if (frames_++ % 10 == 0) Plan(at);
        if (!hasTarget_) return Hold(false, 0);
        const Vec3 f = player->transform().forward();
        const Vec3 d = next_ - at;
        const float len = std::hypot(d.x, d.z);
        if (len < 0.3f) return Plan(at);
        // Positive: the corner lies to the right of the heading.
        const float side = (f.z * d.x - f.x * d.z) / len;
        const float ahead = (f.x * d.x + f.z * d.z) / len;
        const int turn = side > 0.12f ? 1 : side < -0.12f ? -1 : 0;
        Hold(ahead > 0.7f, ahead < 0.0f && turn == 0 ? 1 : turn);
    }

private:
    void Plan(Vec3 at) {
        hasTarget_ = false;
        float best = std::numeric_limits<float>::max();
        Vec3 goal{0.0f};
        for (GameObject* d : h_.world().FindAllWithTag("Diamond")) {
            const Vec3 p = d->transform().position();
            const float dist = std::hypot(p.x - at.x, p.z - at.z);
            if (!d->destroyPending() && dist < best) best = dist, goal = p;
        }
        if (best == std::numeric_limits<float>::max()) return;
        const NavPath path = FindNavPath(h_.world(), at, goal);
        for (const Vec3& c : path.corners)
            if (std::hypot(c.x - at.x, c.z - at.z) > 0.3f) {
                next_ = c;
                hasTarget_ = true;
                return;
            }
        next_ = goal;
        hasTarget_ = true;
    }
    // Walks while `forward`, turns right (1), left (-1) or not (0).
    void Hold(bool forward, int turn) {
        Press("UpButton", 1, forward, up_);
        Press("RightButton", 2, turn > 0, right_);
        Press("LeftButton", 3, turn < 0, left_);
    }
    // One finger per button, as a player holds walk and turn together.
    void Press(const char* button, int finger, bool down, bool& held) {
        if (down == held) return;
        if (down)
            h_.Down(button, finger);
        else
            h_.Up(button, finger);
        held = down;
    }

    Harness& h_;
    long frames_ = 0;
    bool hasTarget_ = false;
    Vec3 next_{0.0f};
    bool up_ = false, right_ = false, left_ = false;
};

}  // namespace glint::test
