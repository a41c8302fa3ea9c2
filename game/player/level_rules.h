#pragma once
// What the character tells a classic level about its pickups, and asks of it, without knowing
// the level's classes: the level's diamond rules (DiaNav) and its screen (CanvasScript) claim
// these interfaces as their scene's single instances, and the character finds them there.
namespace glint {

class GameObject;

class DiamondRules {
public:
    virtual ~DiamondRules() = default;
    // One diamond picked up; the last one completes the level.
    virtual void CollectDiamond() = 0;
    // Takes the diamond out of the guide's list and ends an MG walk.
    virtual void DiaListRemover(GameObject* CollidedDia) = 0;
    // Holds the guide's agent.
    virtual void StopAgent() = 0;
    // Whether the MG auto-guide walks the character now.
    virtual bool GuideWalking() const = 0;
};

class CoinCounter {
public:
    virtual ~CoinCounter() = default;
    // Banks a picked-up coin and counts it for this level.
    virtual void CollectCoin() = 0;
};

}  // namespace glint
