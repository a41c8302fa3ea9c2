// The menu music: one player that survives menu scene loads, stops in a play scene and starts
// from the beginning in the next menu.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/audio/audio_source.h"
#include "game/player/audio_manager.h"
#include "support/harness.h"

namespace glint::test {
namespace {

class MenuMusicTest : public ::testing::Test {
protected:
    void LoadMenu(const char* name) {
        std::string error;
        const std::filesystem::path file =
            std::filesystem::path(GLINT_FIXTURES_DIR) / "player" / (std::string(name) + ".json");
        ASSERT_TRUE(h.world().LoadSceneFromFile(file.string(), &error)) << error;
        h.Step();
    }
    size_t MusicPlayers() { return h.world().ComponentsOfType<AudioManager>().size(); }
    bool MusicPlaying() {
        AudioManager* m = AudioManager::Instance(h.world());
        return m && m->AudioPlayer && m->AudioPlayer->IsPlaying();
    }
    Harness h;
};

TEST_F(MenuMusicTest, SurvivesMenusStopsForPlayAndStartsAgainAfterwards) {
    LoadMenu("Menu A");
    EXPECT_EQ(h.audio().PlayCount(), 1);
    EXPECT_TRUE(MusicPlaying());
    AudioManager* first = AudioManager::Instance(h.world());

    // The next menu's own music player removes itself; the music goes on unbroken.
    LoadMenu("Menu B");
    h.Step();
    EXPECT_EQ(h.world().activeSceneName(), "Menu B");
    EXPECT_EQ(AudioManager::Instance(h.world()), first);
    EXPECT_EQ(MusicPlayers(), 1u);
    EXPECT_EQ(h.audio().PlayCount(), 1);
    EXPECT_TRUE(MusicPlaying());

    // A play scene's screen removes the music at its creation.
    Handle<AudioSource> music = first->AudioPlayer;
    h.LoadText(R"({"navigation": false, "objects": [
        {"name": "Canvas", "components": [{"type": "CanvasScript"}]}]})",
               "Level 1");
    h.Step();
    EXPECT_FALSE(AudioManager::Instance(h.world()));
    EXPECT_FALSE(music);
    EXPECT_EQ(MusicPlayers(), 0u);

    LoadMenu("Menu A");
    EXPECT_EQ(MusicPlayers(), 1u);
    EXPECT_EQ(h.audio().PlayCount(), 2);  // from the beginning
    EXPECT_TRUE(MusicPlaying());
}

TEST_F(MenuMusicTest, ArenaScreensStopItToo) {
    LoadMenu("Menu B");
    h.LoadText(R"({"navigation": false, "objects": [
        {"name": "Canvas", "components": [{"type": "JumpyCanvas"}]}]})",
               "Jumpy 1");
    h.Step();
    EXPECT_EQ(MusicPlayers(), 0u);
}

}  // namespace
}  // namespace glint::test
