#pragma once
// The game as a steppable object. Start() sets up the services and loads the first scene,
// Frame() runs one frame, Stop() writes what the run leaves behind (screenshot, state dump)
// and shuts down, committing every stored write. The desktop drives it with a blocking loop
// (RunGame below); a browser build drives the same Frame() from its frame callback.
//
//   GameApp app(options);
//   if (!app.Start()) return app.Stop();
//   while (app.Frame()) { /* wait for the next frame */ }
//   return app.Stop();
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "app/options.h"

namespace glint {

class World;
class SettingsStore;

// What the platform gives the game: the places where the desktop and a browser differ.
struct AppSeams {
    // The time source for window frames: seconds on a steady clock, any origin. Empty: the
    // process's steady clock. Headless runs do not read it (each frame is 1/60 s).
    std::function<double()> now;
    // The folder of the progress store. Empty: --data-dir, else the platform's data folder.
    std::filesystem::path dataDir;
    // Opens the progress store in that folder (nullptr and *message when it cannot). Empty:
    // SqliteStore::Open, with its writer thread.
    std::function<std::unique_ptr<SettingsStore>(const std::filesystem::path& dir,
                                                 std::string* message)>
        openStore;
};

class GameApp {
public:
    explicit GameApp(Options options, AppSeams seams = {});
    ~GameApp();  // calls Stop() when the caller did not
    GameApp(const GameApp&) = delete;
    GameApp& operator=(const GameApp&) = delete;

    // Sets everything up and loads the first scene. False when the run cannot start; the
    // reason has been printed and Stop() returns the exit status.
    bool Start();
    // One frame: device events, the script, the world's step, drawing. Returns false when the
    // run is over (the window was closed, --seconds has passed, Quit() was asked); the frame
    // that returns false may have stepped or not. While the window is hidden a frame steps
    // nothing (game time stands still) and Hidden() is true.
    bool Frame();
    // Ends the run before the next frame (a signal, the page going away).
    void Quit() { quit_ = true; }
    // Writes the screenshot and the state dump, ends the world and closes the store (which
    // commits every queued write). Returns the exit status; later calls return it again.
    int Stop();

    bool Hidden() const { return hidden_; }
    bool Headless() const { return options_.headless; }
    // The refresh rate of the window's display in frames a second, 0 when unknown or
    // headless (for a driver that paces frames itself).
    double RefreshRate() const;
    // Seconds since the start on the clock of --seconds and the script (unscaled).
    double Clock() const { return clock_; }
    World* world();
    SettingsStore* store();

private:
    struct Services;
    bool StepHeadless();
    bool StepWindow();
    void SafePointAfterLoads();

    Options options_;
    AppSeams seams_;
    std::unique_ptr<Services> s_;
    bool started_ = false;
    bool running_ = false;  // started well and not stopped
    bool stopped_ = false;
    bool quit_ = false;
    bool hidden_ = false;
    int status_ = 0;
    double clock_ = 0.0;
    long long frames_ = 0;  // frames stepped
    double lastNow_ = 0.0;
    uint64_t storedLoads_ = 0;  // scene loads the store has had its safe point for
};

// Runs the game to its end with the desktop's blocking loop. Returns the exit status.
int RunGame(const Options& options);

}  // namespace glint
