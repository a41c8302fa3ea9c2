#pragma once
// The five arena modes' data, written once and read by the game (the mode screens, the rival
// spawners, the rivals) and by the content tools that make the arena scenes: what a mode is
// called, which classes play it, and what its rules differ in. Everything not in a row is the
// same in every mode. What the game does with a row (the components it stops and resumes) is
// the game's own (game/arena/arena_modes.h).
#include <array>
#include <span>

#include "game/common/mode_index.h"

namespace glint {

struct ModeRow {
    int modeIndex = 0;         // written into the player character by the screen at its creation
    int listPosition = 0;      // its place in the mode list: where the next-match choice starts
    const char* stem = "";     // scene-name stem, without its trailing space ("Catch")
    const char* screen = "";   // the mode's screen class
    const char* rival = "";    // the rival component class
    const char* spawner = "";  // the rival spawner class
    const char* goal = "";     // the hint shown beside the ranking
    // Four scores, their texts, the rows and the live ranking; without them (one diamond) the
    // winner is whoever takes the diamond.
    bool scored = true;
    bool hasJump = true;  // the super-jump power-up, its button, counter and text
    // The match clock's reward marks (seconds of running time), and the one that also shows
    // the minimap, which must be among them.
    std::span<const int> rewardMarks;
    float mapMark = 50.0f;
    // Whether taking the last diamond completes the match (otherwise it ends by time).
    bool lastDiamondCompletes = false;
    // The names the screen binds its repeating calls to (every 0.25 s from the first frame,
    // stopped at the end and restarted with extra time): the ranking, then the recount;
    // nullptr: none.
    std::array<const char*, 2> repeatingCalls{};
    // The rival spawner: whether each drawn spawn point is taken out for the rest of the set,
    // and whether the mode's single diamond is placed first.
    bool spawnerTakesPointsOut = false;
    bool spawnerLocatesDiamond = false;
    std::array<int, 4> expForRank{10, 6, 3, 1};  // experience for final rank 0 .. 3
};

namespace modes {
inline constexpr int kCollectMarks[] = {20, 35, 50, 65, 80, 100, 120};
inline constexpr int kOneMarks[] = {20, 40, 60, 80, 100};
inline constexpr int kTimedMarks[] = {20, 35, 50, 65, 80, 100, 120, 140};
inline constexpr int kJumpyMarks[] = {20, 40, 60, 80, 100, 120, 140};
}  // namespace modes

// By ModeIndex, 1 to 5.
inline constexpr std::array<ModeRow, 5> kModeRows = {{
    {.modeIndex = mode::kCollectDiamonds,
     .listPosition = 0,
     .stem = "Collect Diamonds",
     .screen = "CollectDiamondsCanvas",
     .rival = "CollectDiamondsMode",
     .spawner = "CollectDiamondsEnemiesSpawner",
     .goal = "Take the most diamonds!",
     .rewardMarks = modes::kCollectMarks,
     .mapMark = 50.0f,
     .lastDiamondCompletes = true,
     .repeatingCalls = {"UpdateRanking", nullptr},
     .spawnerTakesPointsOut = true},
    {.modeIndex = mode::kOneDiamond,
     .listPosition = 3,
     .stem = "One Diamond",
     .screen = "OneDiamondCanvas",
     .rival = "OneDiamondMode",
     .spawner = "OneDiamondEnemySpawner",
     .goal = "Be the first to find the diamond!",
     .scored = false,
     .hasJump = false,
     .rewardMarks = modes::kOneMarks,
     .mapMark = 40.0f,
     .lastDiamondCompletes = true,
     .spawnerLocatesDiamond = true,
     .expForRank = {12, 6, 3, 2}},
    {.modeIndex = mode::kCatch,
     .listPosition = 1,
     .stem = "Catch",
     .screen = "CatchCanvas",
     .rival = "CatchMode",
     .spawner = "CatchEnemySpawner",
     .goal = "Catch the running diamonds!",
     .rewardMarks = modes::kTimedMarks,
     .mapMark = 50.0f,
     .repeatingCalls = {"UpdateRanking", "UpdateRemainingDiamonds"}},
    {.modeIndex = mode::kDiamondRain,
     .listPosition = 2,
     .stem = "Diamond Rain",
     .screen = "RainDiamondsCanvas",
     .rival = "RainDiamondsMode",
     .spawner = "RainDiamondsEnemiesSpawner",
     .goal = "Grab the falling diamonds!",
     .rewardMarks = modes::kTimedMarks,
     .mapMark = 50.0f,
     .repeatingCalls = {"UpdateRanking", "UpdateDiamondsText"},
     .spawnerTakesPointsOut = true},
    {.modeIndex = mode::kJumpy,
     .listPosition = 4,
     .stem = "Jumpy Diamonds",
     .screen = "JumpyCanvas",
     .rival = "JumpyMode",
     .spawner = "JumpyEnemySpawner",
     .goal = "Snatch the hopping diamonds!",
     .rewardMarks = modes::kJumpyMarks,
     .mapMark = 40.0f,
     .repeatingCalls = {"UpdateRanking", "UpdateDiamondsText"},
     .spawnerTakesPointsOut = true},
}};

// The row of an arena ModeIndex (1 to 5); any other value gives the collect-diamonds row.
constexpr const ModeRow& ModeRowOf(int modeIndex) {
    for (const ModeRow& m : kModeRows)
        if (m.modeIndex == modeIndex) return m;
    return kModeRows[0];
}

}  // namespace glint
