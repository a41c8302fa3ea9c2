#pragma once
// Scripted input for automated runs: one action a line,
//   TIME ACTION TARGET      e.g.  0.5 key-down w   |   3 click NextButton   |  # a comment
// TIME is in seconds since start, on the same unscaled clock as --seconds. ACTION is down, up
// or click on a widget named by its scene object's name, or key-down / key-up with a key name.
#include <string>
#include <vector>

namespace glint {

class World;

struct ScriptAction {
    double time = 0.0;
    std::string action;  // down, up, click, key-down, key-up
    std::string target;  // object name or key name
    int line = 0;
};

// Parses script text; throws std::runtime_error naming the file and line of a bad action.
std::vector<ScriptAction> ParseScript(const std::string& text, const std::string& file);
std::vector<ScriptAction> LoadScript(const std::string& path);
// Key names the script and the keyboard use.
bool IsKeyName(const std::string& name);

// Plays a script against a world: Due(t) performs every action whose time has come. An action
// whose widget is not on the screen is told with its line, the first kShownMisses of them; the
// rest are counted and told in one line once the script is over (or the run ends).
class ScriptPlayer {
public:
    static constexpr int kShownMisses = 5;

    explicit ScriptPlayer(std::vector<ScriptAction> actions);
    ~ScriptPlayer();
    ScriptPlayer(const ScriptPlayer&) = delete;
    ScriptPlayer& operator=(const ScriptPlayer&) = delete;
    void Due(World& world, double now);
    bool Finished() const { return next_ >= actions_.size(); }

private:
    void TellUntoldMisses();

    std::vector<ScriptAction> actions_;
    size_t next_ = 0;
    long misses_ = 0;   // actions that found no widget
    long untold_ = 0;   // of them, not told line by line
    int lastMiss_ = 0;  // the line of the last of them
};

}  // namespace glint
