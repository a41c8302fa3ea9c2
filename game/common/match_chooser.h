#pragma once
// The one place that picks the next arena match: a position in the mode list and one of the
// mode's four arenas. The chooser and the mode screens draw in different orders, and each
// order is kept here:
//   - the chooser draws the variant first, then, for its random entry, the mode among the
//     unlocked ones (and writes "SingleMode" 1; a chosen mode writes 0);
//   - a mode screen's next-match button draws the mode (only when "SingleMode" is 1, among the
//     unlocked modes; otherwise the same mode again), and the variant later, when the next
//     match opens.
#include <string>

namespace glint {

class Random;
class SettingsStore;

class MatchChooser {
public:
    static constexpr int kVariants = 4;  // arenas per mode: stem + 1 to 4

    MatchChooser(SettingsStore& store, Random& random) : store_(store), random_(random) {}

    struct Match {
        int position = 0;  // in the mode list
        int variant = 1;   // 1 to 4
    };
    // The chooser's pick for `choosenMode` (a mode-list position, or kRandomModeEntry), the
    // random draw narrowed to the first `namedModes` positions (the stems the chooser has).
    Match FromChooser(int choosenMode, int namedModes);
    // The mode screens' pick after a match in `current`.
    int NextMode(int current);
    // One of the four arenas, 1 to 4.
    int Variant();
    // "stem" followed by the variant in decimal.
    static std::string SceneName(const std::string& stem, int variant);

private:
    SettingsStore& store_;
    Random& random_;
};

}  // namespace glint
