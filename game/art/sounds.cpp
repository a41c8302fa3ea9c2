#include "engine/audio/clips.h"
#include "engine/audio/synth.h"
#include "game/art/art.h"

namespace glint {

using namespace synth;

namespace {

std::vector<float> MakePickup() {
    std::vector<float> clip(static_cast<std::size_t>(0.35 * kRate), 0.0f);
    // E6, G#6, B6: a rising major arpeggio, each note a little softer than the last.
    const double notes[] = {MidiToHz(88), MidiToHz(92), MidiToHz(95)};
    for (int i = 0; i < 3; ++i) {
        AddBell(clip, 0.05 * i, notes[i], 1.0 - 0.22 * i,
                {{1.0, 1.0, 0.09}, {1.004, 0.3, 0.09}, {2.0, 0.3, 0.045}, {3.0, 0.1, 0.025}},
                0.002);
    }
    Finish(clip, 0.8f, 0.03);
    return clip;
}

std::vector<float> MakeCoin() {
    std::vector<float> clip(static_cast<std::size_t>(0.22 * kRate), 0.0f);
    // B5 then E6, with the inharmonic partials of a struck metal bar.
    const std::initializer_list<Partial> bar = {
        {1.0, 1.0, 0.06}, {2.756, 0.45, 0.03}, {5.404, 0.2, 0.015}};
    std::vector<float> first(static_cast<std::size_t>(0.06 * kRate), 0.0f);
    AddBell(first, 0.0, MidiToHz(83), 0.9, bar, 0.001);
    Finish(first, 0.9f, 0.004);
    std::copy(first.begin(), first.end(), clip.begin());
    AddBell(clip, 0.06, MidiToHz(88), 1.0, bar, 0.001);
    Finish(clip, 0.7f, 0.02);
    return clip;
}

std::vector<float> MakeRefuse() {
    std::vector<float> clip(static_cast<std::size_t>(0.2 * kRate), 0.0f);
    // A soft low "uh-uh": two short square notes falling a tone, D4 then C4.
    const Envelope env{0.005, 0.02, 0.6, 0.03};
    AddNote(clip, 0.0, 0.07, MidiToHz(62), 0.8, Wave::SoftSquare, env, false);
    AddNote(clip, 0.1, 0.07, MidiToHz(60), 0.8, Wave::SoftSquare, env, false);
    Finish(clip, 0.55f, 0.02);
    return clip;
}

std::vector<float> MakeMusic() {
    constexpr double kBeat = 0.5;  // 120 beats a minute
    constexpr int kBars = 8;
    std::vector<float> clip(static_cast<std::size_t>(kBars * 4 * kBeat * kRate), 0.0f);

    // Melody: (beat, beats held, MIDI note).
    struct Note {
        double beat, length;
        int note;
    };
    const Note melody[] = {
        {0, .5, 72},  {.5, .5, 76},   {1, 1, 79},     {2, 1, 76},    {3, 1, 79},  // C
        {4, 1, 74},   {5, 1, 79},     {6, .5, 77},    {6.5, .5, 76}, {7, 1, 74},  // G
        {8, 1, 72},   {9, 1, 76},     {10, 1, 81},    {11, 1, 79},                // Am
        {12, 1, 77},  {13, .5, 76},   {13.5, .5, 74}, {14, 2, 72},                // F
        {16, .5, 76}, {16.5, .5, 79}, {17, 1, 84},    {18, .5, 83},  {18.5, .5, 81},
        {19, 1, 79},                                                // C
        {20, 1, 74},  {21, .5, 79},   {21.5, .5, 81}, {22, 2, 83},  // G
        {24, 1, 81},  {25, 1, 79},    {26, 1, 77},    {27, 1, 81},  // F
        {28, 1, 79},  {29, .5, 77},   {29.5, .5, 76}, {30, 2, 74},  // G
    };
    const Envelope lead{0.012, 0.35, 0.55, 0.09};
    for (const auto& n : melody) {
        AddNote(clip, n.beat * kBeat, n.length * kBeat * 0.92, MidiToHz(n.note), 0.26,
                Wave::Triangle, lead, true);
    }

    // One chord a bar: bass root, and the triad as soft off-beat stabs on beats 2 and 4.
    struct Chord {
        int root;
        int triad[3];
    };
    const Chord C{48, {60, 64, 67}}, G{43, {59, 62, 67}}, Am{45, {57, 60, 64}}, F{41, {57, 60, 65}};
    const Chord bars[kBars] = {C, G, Am, F, C, G, F, G};
    const Envelope bass{0.006, 0.22, 0.35, 0.06};
    const Envelope stab{0.006, 0.1, 0.25, 0.07};
    for (int bar = 0; bar < kBars; ++bar) {
        const double at = bar * 4 * kBeat;
        const int root = bars[bar].root;
        const int walk[4] = {root, root + 7, root + 12, root + 7};
        for (int beat = 0; beat < 4; ++beat) {
            AddNote(clip, at + beat * kBeat, kBeat * 0.45, MidiToHz(walk[beat]), 0.3,
                    Wave::WarmSine, bass, true);
        }
        for (int beat : {1, 3}) {
            for (int note : bars[bar].triad) {
                AddNote(clip, at + beat * kBeat, kBeat * 0.3, MidiToHz(note), 0.05,
                        Wave::SoftSquare, stab, true);
            }
        }
    }
    // No end fade: the tails wrapped round to the start, so the end runs on into the start.
    Finish(clip, 0.6f, 0.0);
    return clip;
}

}  // namespace

// The game's sounds:
//   "pickup"  a bright three-note chime, rising, about 0.35 s
//   "coin"    a short metallic two-step blip, about 0.22 s
//   "refuse"  a soft low two-note buzz, falling, about 0.2 s: a tap the screen turns down
//   "music"   the menu tune: 16 s at 120 beats a minute, melody over bass and off-beat
//             chords, made to loop without a seam
void RegisterGameSounds() {
    RegisterClip("pickup", MakePickup);
    RegisterClip("coin", MakeCoin);
    RegisterClip("refuse", MakeRefuse);
    RegisterClip("music", MakeMusic);
}

}  // namespace glint
