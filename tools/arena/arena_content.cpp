#include "tools/arena/arena_content.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <span>
#include <utility>

#include "game/common/modes.h"

namespace glint::arena_content {

namespace {

using J = nlohmann::ordered_json;

constexpr double kPi = 3.14159265358979323846;

// ---- Scene data helpers ----------------------------------------------------------------------

J V2(double x, double y) { return J::array({x, y}); }
J V3(double x, double y, double z) { return J::array({x, y, z}); }

// Rounds generated numbers to what a person would write, so the files read well and do not
// depend on the last bits of a computation.
double R(double v) { return std::round(v * 1000.0) / 1000.0; }

J Object(const std::string& name, J components = J::array(), J children = J::array()) {
    J o;
    o["name"] = name;
    if (!components.empty()) o["components"] = std::move(components);
    if (!children.empty()) o["children"] = std::move(children);
    return o;
}

J Hidden(J o) {
    o["shown"] = false;
    return o;
}

J At(J o, double x, double y, double z) {
    o["position"] = V3(R(x), R(y), R(z));
    return o;
}

// A widget component placed in its parent: the anchor point and pivot as fractions (0,0 the
// top-left), the offset and size in layout units of the 1280 x 720 screen.
J Ui(const char* type, J anchor, J pivot, J position, J size) {
    J c;
    c["type"] = type;
    c["anchorMin"] = anchor;
    c["anchorMax"] = anchor;
    c["pivot"] = std::move(pivot);
    c["position"] = std::move(position);
    c["size"] = std::move(size);
    return c;
}

J Centered(const char* type, double x, double y, double w, double h) {
    return Ui(type, V2(0.5, 0.5), V2(0.5, 0.5), V2(x, y), V2(w, h));
}

// A widget that covers its whole parent.
J FullScreen(const char* type) {
    J c;
    c["type"] = type;
    c["anchorMin"] = V2(0, 0);
    c["anchorMax"] = V2(1, 1);
    c["size"] = V2(0, 0);
    return c;
}

J Label(J ui, const std::string& text, double fontSize, bool bold = false,
        const char* color = nullptr, const char* align = nullptr) {
    ui["text"] = text;
    ui["fontSize"] = fontSize;
    if (bold) ui["bold"] = true;
    if (color) ui["color"] = color;
    if (align) ui["align"] = align;
    return ui;
}

J Picture(J ui, const char* picture) {
    ui["picture"] = picture;
    ui["raycastTarget"] = false;
    return ui;
}

// A backdrop panel that lets touches through to what lies behind it.
J Backdrop(J ui, const char* color, double radius = 0) {
    ui["color"] = color;
    if (radius > 0) ui["cornerRadius"] = radius;
    ui["raycastTarget"] = false;
    return ui;
}

J Bind(const char* target, const char* component, const char* operation) {
    return J{{"target", target}, {"component", component}, {"operation", operation}};
}

// A button that runs one operation of the screen.
J ButtonUi(J ui, const char* color, const char* picture, const char* label, const char* screen,
           const char* operation, double radius = 22.0) {
    ui["color"] = color;
    ui["cornerRadius"] = radius;
    if (picture) ui["picture"] = picture;
    if (label) ui["label"] = label;
    ui["onClick"] = J::array({Bind("Screen", screen, operation)});
    return ui;
}

// Makes a widget and its children touch targets (sized by the screen's shorter side).
J TouchSized() { return J{{"type", "TouchSized"}}; }

// How much larger the screen is drawn on an upright phone, where the 1280-unit-wide reference
// screen is squeezed into the short side: about what the touch targets grow by there, so the
// panels and the heads-up display keep the size they have on a phone held sideways.
constexpr double kUpright = 1.75;

// Where a widget goes on an upright screen: its anchor point and pivot, and its offset and size
// in layout units before the enlargement (the upright screen is 1280 / kUpright = 731 of them
// wide); what it holds is drawn kUpright times larger.
J Upright(J anchor, J pivot, double x, double y, double w, double h) {
    J c;
    c["type"] = "PortraitLayout";
    c["anchorMin"] = anchor;
    c["anchorMax"] = anchor;
    c["pivot"] = std::move(pivot);
    c["position"] = V2(R(x * kUpright), R(y * kUpright));
    c["size"] = V2(R(w * kUpright), R(h * kUpright));
    c["scale"] = kUpright;
    return c;
}

// A centred card's upright layout: the same card, drawn kUpright times larger.
J UprightCard(double w, double h) {
    J c;
    c["type"] = "PortraitLayout";
    c["size"] = V2(R(w * kUpright), R(h * kUpright));
    c["scale"] = kUpright;
    return c;
}

// A touch-sized widget's upright offset (in touch units, which already follow the short side).
J UprightAt(double x, double y) { return J{{"type", "PortraitLayout"}, {"position", V2(x, y)}}; }

J Keys(std::initializer_list<const char*> keys) {
    J k = J::array();
    for (const char* key : keys) k.push_back(key);
    return J{{"type", "KeyShortcut"}, {"keys", std::move(k)}};
}

// ---- The modes -------------------------------------------------------------------------------

// How a mode's diamonds come into the arena.
enum class Source {
    LaidOut,  // a whole set laid out in advance (collect diamonds)
    One,      // one diamond, moved to a drawn diamond location at the start
    Walking,  // a walking diamond on a diamond location every 0.1 s (catch)
    Rain,     // a diamond dropped from the sky every 0.15 s (diamond rain)
    Jumping,  // a hopping diamond on a diamond location every 0.2 s (jumpy diamonds)
};

// A mode's row of the shared mode table, with where its diamonds come from.
struct Mode : ModeRow {
    Source source;
};

const std::vector<Mode>& Modes() {
    static const std::vector<Mode> modes = {
        {ModeRowOf(mode::kCollectDiamonds), Source::LaidOut},
        {ModeRowOf(mode::kOneDiamond), Source::One},
        {ModeRowOf(mode::kCatch), Source::Walking},
        {ModeRowOf(mode::kDiamondRain), Source::Rain},
        {ModeRowOf(mode::kJumpy), Source::Jumping},
    };
    return modes;
}

// The characters' colours, as the ranking rows show them (skin order).
constexpr const char* kCharacterColors[4] = {"#f5c02a", "#3a7bfd", "#e63946", "#43c467"};

// ---- Rival and dummy templates ---------------------------------------------------------------

// A character of skin `skin` walking the arena for the mode, crediting its pickups to `skin`.
// The dummy is a smaller, paler copy of the player's own character on the player's side.
J CharacterTemplate(const Mode& m, int skin, bool dummy) {
    const std::string name = std::string(dummy ? "Dummy " : "Rival ") + std::to_string(skin);
    J mesh{{"type", "MeshRenderer"}, {"mesh", "character" + std::to_string(skin)}};
    if (dummy) mesh["color"] = "#d8f6ff";
    J o = Object(name, J::array({
                           J{{"type", m.rival}, {"agent", name}, {"CharacterIndex", skin}},
                           J{{"type", "TriggerVolume"},
                             {"shape", "sphere"},
                             {"radius", 0.5},
                             {"center", V3(0, 0.9, 0)}},
                           J{{"type", "Animator"},
                             {"states", {"Idle", "Running", "Jumping", "Winning", "Losing"}},
                             {"defaultState", "Running"}},
                           J{{"type", "NavAgent"},
                             {"speed", dummy ? 3.4 : 3.2},
                             {"acceleration", 10},
                             {"radius", 0.4},
                             {"avoidance", true}},
                           mesh,
                       }));
    if (dummy) o["scale"] = 0.8;
    return o;
}

// ---- Diamond templates ------------------------------------------------------------------------

// The look and the pickup volume of every diamond, 0.8 above the ground it stands on.
J DiamondLook() {
    return J{{"type", "MeshRenderer"}, {"mesh", "diamond"}, {"color", "#5fe3ff"}, {"spin", true}};
}

// The catch mode's walking diamond: its own cheap path-following agent (no avoidance) carries
// it 0.8 above the ground, like every diamond. It is a little slower than the characters, so a
// chase can be won. Thousands of them in view cast no blob shadows: that would double what the
// frame blends for little to see.
J MovingDiamondTemplate() {
    J look = DiamondLook();
    look["shadow"] = false;
    J o = Object(
        "Moving Diamond",
        J::array({J{{"type", "CatchDiamond"}},
                  J{{"type", "NavAgent"},
                    {"speed", 2.4},
                    {"acceleration", 8},
                    {"radius", 0.3},
                    {"baseOffset", 0.8},
                    {"avoidance", false}},
                  look, J{{"type", "TriggerVolume"}, {"shape", "sphere"}, {"radius", 0.6}}}));
    o["tag"] = "Diamond";
    return o;
}

// The jumpy mode's hopping diamond; one that comes down below the arena's floor is taken away.
J JumpingDiamondTemplate() {
    J o = Object("Jumping Diamond",
                 J::array({J{{"type", "JumpyDiamond"}, {"FallLimit", -2.0}}, DiamondLook(),
                           J{{"type", "TriggerVolume"}, {"shape", "sphere"}, {"radius", 0.6}}}));
    o["tag"] = "Diamond";
    return o;
}

// ---- The screen template ---------------------------------------------------------------------

constexpr double kRowHeight = 44, kRowGap = 8;
// Upright, the ranking column starts below the top bar (the buttons, the clock and the reward
// countdown run across the top of the narrow screen).
constexpr double kUprightColumnDrop = 136;

double RankSlotY(int rank) { return kRowGap + rank * (kRowHeight + kRowGap); }

// The live ranking: one row per character (face, colour, score), moved to its rank's slot.
J RankingPanel() {
    J rows = J::array();
    for (int i = 0; i < 4; ++i) {
        const std::string n = std::to_string(i);
        J row =
            Backdrop(Ui("Panel", V2(0, 0), V2(0, 0), V2(8, RankSlotY(3 - i)), V2(224, kRowHeight)),
                     "#1d2433d0", 12);
        J stripe = Backdrop(Ui("Panel", V2(0, 0.5), V2(0, 0.5), V2(0, 0), V2(10, kRowHeight)),
                            kCharacterColors[i], 5);
        rows.push_back(Object(
            "Row " + n, J::array({row}),
            J::array({
                Object("Row " + n + " Colour", J::array({stripe})),
                Object("Row " + n + " Face",
                       J::array({Picture(Ui("Image", V2(0, 0.5), V2(0, 0.5), V2(18, 0), V2(38, 38)),
                                         ("face" + n).c_str())})),
                Object("Ch" + n + " Score", J::array({Label(Ui("TextLabel", V2(1, 0.5), V2(1, 0.5),
                                                               V2(-14, 0), V2(140, 40)),
                                                            "0", 32, true, nullptr, "right")})),
            })));
    }
    J panel = Backdrop(Ui("Panel", V2(0, 0), V2(0, 0), V2(16, 16), V2(240, RankSlotY(4))),
                       "#00000040", 16);
    return Object("Ranking",
                  J::array({TouchSized(), panel, UprightAt(16, 16 + kUprightColumnDrop)}), rows);
}

J CountBadge(const std::string& name) {
    J badge = Backdrop(Ui("Panel", V2(1, 0), V2(0.5, 0.5), V2(-10, 10), V2(46, 46)), "#e63946", 23);
    return Object(
        name + " Badge", J::array({badge}),
        J::array({Object(name, J::array({Label(FullScreen("TextLabel"), "0", 28, true)}))}));
}

J PlayingCanvas(const Mode& m) {
    J children = J::array();
    if (m.scored) children.push_back(RankingPanel());
    // The hint and the diamonds left, under the ranking (or in its place), sized as it is.
    // Without a ranking the hint keeps below the reward countdown, which may be the wide
    // no-network notice.
    const double belowRanking = m.scored ? RankSlotY(4) + 28 : 16;
    const double goalY = m.scored ? belowRanking + 64 : 144;
    J diamonds = Backdrop(Ui("Panel", V2(0, 0), V2(0, 0), V2(16, belowRanking), V2(160, 56)),
                          "#00000040", 16);
    children.push_back(Object(
        "Diamonds Panel",
        J::array({TouchSized(), diamonds, UprightAt(16, belowRanking + kUprightColumnDrop)}),
        J::array(
            {Object("Diamonds Icon",
                    J::array({Picture(Ui("Image", V2(0, 0.5), V2(0, 0.5), V2(10, 0), V2(42, 42)),
                                      "diamond")})),
             Object("Diamonds Left",
                    J::array({Label(Ui("TextLabel", V2(1, 0.5), V2(1, 0.5), V2(-14, 0), V2(90, 44)),
                                    "0", 34, true, nullptr, "right")}))})));
    J goal = Backdrop(Ui("Panel", V2(0, 0), V2(0, 0), V2(16, goalY), V2(420, 36)), "#1d2433b0", 14);
    children.push_back(Object(
        "Goal",
        J::array({TouchSized(), goal, UprightAt(16, belowRanking + 64 + kUprightColumnDrop)}),
        J::array({Object("Goal Text", J::array({Label(FullScreen("TextLabel"), m.goal, 24, false,
                                                      "#fff3b0")}))})));
    // The match clock and the countdown to the next reward, top centre; upright, the clock sits
    // between the sound button and the map.
    J clock =
        Backdrop(Ui("Panel", V2(0.5, 0), V2(0.5, 0), V2(0, 16), V2(230, 64)), "#1d2433d0", 20);
    children.push_back(Object(
        "Clock", J::array({clock, Upright(V2(0.5, 0), V2(0.5, 0), 0, 24, 230, 64)}),
        J::array({Object("Clock Icon", J::array({Picture(Ui("Image", V2(0, 0.5), V2(0, 0.5),
                                                            V2(12, 0), V2(44, 44)),
                                                         "clock")})),
                  Object("Timer Text", J::array({Label(Ui("TextLabel", V2(1, 0.5), V2(1, 0.5),
                                                          V2(-16, 0), V2(150, 50)),
                                                       "", 40, true)}))})));
    // The countdown runs below the buttons beside the clock: the no-network notice in its place
    // is as wide as the clock and both buttons together.
    children.push_back(
        Object("Reward Text",
               J::array({Label(Ui("TextLabel", V2(0.5, 0), V2(0.5, 0), V2(0, 104), V2(640, 32)), "",
                               24, false, "#fff3b0"),
                         Upright(V2(0.5, 0), V2(0.5, 0), 0, 104, 640, 32)})));
    // Pause and sound, left of where the minimap appears; the map's place holder. Upright, pause
    // and sound go to the top left, the ranking below them.
    J pause = ButtonUi(Ui("Button", V2(1, 0), V2(1, 0), V2(-280, 24), V2(80, 80)), "#3a86ffe0",
                       "pause", nullptr, m.screen, "PauseButton");
    children.push_back(
        Object("Pause Button",
               J::array({pause, Keys({"escape"}), Upright(V2(0, 0), V2(0, 0), 24, 16, 80, 80)})));
    J mute = ButtonUi(Ui("Button", V2(1, 0), V2(1, 0), V2(-372, 24), V2(80, 80)), "#3a86ffe0",
                      "sound_on", nullptr, m.screen, "MuteButton");
    children.push_back(
        Object("Mute Button", J::array({mute, Upright(V2(0, 0), V2(0, 0), 116, 16, 80, 80)})));
    J map = Backdrop(Ui("Panel", V2(1, 0), V2(1, 0), V2(-24, 24), V2(170, 80)), "#1d2433b0", 20);
    children.push_back(Object(
        "Map Button", J::array({map, Upright(V2(1, 0), V2(1, 0), -24, 16, 170, 80)}),
        J::array(
            {Object("Map Icon",
                    J::array({Picture(Ui("Image", V2(0, 0.5), V2(0, 0.5), V2(12, 0), V2(56, 56)),
                                      "map")})),
             Object("Map Lock",
                    J::array({Picture(Ui("Image", V2(0, 0.5), V2(0, 0.5), V2(50, 14), V2(30, 30)),
                                      "lock")})),
             Object("Map Label",
                    J::array({Label(Ui("TextLabel", V2(1, 0.5), V2(1, 0.5), V2(-12, 0), V2(80, 40)),
                                    "Map", 28, true)}))})));
    // The match's power-ups with their counts, above the turn buttons: touch targets, sized and
    // placed in the same touch units as the turn buttons so the two never meet on any screen.
    J speed = ButtonUi(Ui("Button", V2(0, 1), V2(0, 1), V2(40, -200), V2(110, 110)), "#ff9f1ce0",
                       "speed", nullptr, m.screen, "SpeedPowerUp", 26);
    children.push_back(Object("Speed Button", J::array({speed, Keys({"space"}), TouchSized()}),
                              J::array({CountBadge("Speed Count")})));
    if (m.hasJump) {
        J jump = ButtonUi(Ui("Button", V2(0, 1), V2(0, 1), V2(170, -200), V2(110, 110)),
                          "#2a9d8fe0", "jump", nullptr, m.screen, "JumpPowerUp", 26);
        children.push_back(Object("Jump Button", J::array({jump, Keys({"enter"}), TouchSized()}),
                                  J::array({CountBadge("Jump Count")})));
    }
    J canvas = Backdrop(FullScreen("Panel"), "#00000000");
    return Object("Playing Canvas", J::array({canvas}), children);
}

// A panel over the dimmed arena: a card with a title and whatever else it holds. The dimming
// takes the touches meant for the arena behind it.
J Modal(const std::string& name, double w, double h, const std::string& title, double titleY,
        J content) {
    J dim = FullScreen("Panel");
    dim["color"] = "#0b1020a0";
    J card = Centered("Panel", 0, 0, w, h);
    card["color"] = "#24305ef0";
    card["cornerRadius"] = 28;
    J inside = J::array(
        {Object(name + " Title",
                J::array({Label(Centered("TextLabel", 0, titleY, w - 40, 70), title, 56, true)}))});
    for (auto& c : content) inside.push_back(std::move(c));
    return Hidden(
        Object(name, J::array({dim}),
               J::array({Object(name + " Card", J::array({card, UprightCard(w, h)}), inside)})));
}

J CenteredText(const std::string& name, const std::string& text, double y, double size,
               const char* color = nullptr, bool bold = false) {
    const double lines = 1.0 + static_cast<double>(std::count(text.begin(), text.end(), '\n'));
    return Object(name, J::array({Label(Centered("TextLabel", 0, y, 600, size * 1.4 * lines), text,
                                        size, bold, color)}));
}

J CenteredButton(const std::string& name, double x, double y, double w, double h, const char* color,
                 const char* picture, const char* label, const Mode& m, const char* operation,
                 J extra = J::array()) {
    J b = ButtonUi(Centered("Button", x, y, w, h), color, picture, label, m.screen, operation);
    if (label) b["fontSize"] = 34;
    J comps = J::array({b});
    for (auto& e : extra) comps.push_back(std::move(e));
    return Object(name, comps);
}

J PauseCanvas(const Mode& m) {
    return Modal(
        "Pause Canvas", 560, 400, "Paused", -125,
        J::array({CenteredButton("Continue Button", 0, 0, 380, 90, "#2ecc71", "play", "Continue", m,
                                 "ContinueButton", J::array({Keys({"escape"})})),
                  CenteredButton("Pause Home Button", 0, 112, 380, 90, "#8d99ae", "home", "Home", m,
                                 "PauseHomeButton")}));
}

// The seconds the offer has left, as a number on a ring that empties.
J OfferTimer() {
    J back = Backdrop(FullScreen("Image"), "#ece6f7", 40);
    J ring = Backdrop(FullScreen("Image"), "#ff9f1c", 40);
    ring["fill"] = "radial";
    J seconds = Label(FullScreen("TextLabel"), "6", 40, true, "#24305e");
    return Object("Offer Timer",
                  J::array({Backdrop(Centered("Panel", 250, -140, 80, 80), "#00000000")}),
                  J::array({Object("Offer Ring Back", J::array({back})),
                            Object("Offer Ring", J::array({ring})),
                            Object("Offer Seconds", J::array({seconds}))}));
}

J IncreaseTimeCanvas(const Mode& m) {
    return Modal(
        "Increase Time Canvas", 640, 420, "Time's Up!", -135,
        J::array({OfferTimer(),
                  CenteredText("Offer Text", "Watch a short ad to play one more minute.", -45, 28),
                  CenteredButton("Add Time Button", 0, 60, 420, 96, "#ff9f1c", "video_ad",
                                 "+1 Minute", m, "AddTimeBTN"),
                  CenteredText("Offer Small Print", "Or wait: the match ends in a moment.", 150, 24,
                               "#c9d1ff")}));
}

J CompletedCanvas(const Mode& m) {
    J content = J::array();
    for (int r = 1; r <= 4; ++r) {
        const std::string n = std::to_string(r);
        content.push_back(Hidden(Object(
            "Rank Badge " + n,
            J::array({Picture(Centered("Image", 0, -85, 150, 150), ("rank" + n).c_str())}))));
    }
    content.push_back(CenteredText("EXP Label", "EXP won", 28, 26, "#c9d1ff"));
    content.push_back(CenteredText("Finish EXP", "0", 78, 60, "#ffd23f", true));
    content.push_back(CenteredButton("Double EXP Button", -160, 185, 290, 86, "#ff9f1c", "video_ad",
                                     "Double EXP", m, "DoubleRewardsBTN"));
    content.push_back(CenteredButton("Next Button", 100, 185, 190, 86, "#2ecc71", "next", "Next", m,
                                     "NextButton", J::array({Keys({"enter"})})));
    content.push_back(CenteredButton("Home Button", 262, 185, 86, 86, "#8d99ae", "home", nullptr, m,
                                     "HomeButton"));
    return Modal("Completed Canvas", 660, 540, "Match Over", -215, content);
}

J NextCanvas(const Mode& m) {
    return Modal(
        "Next Canvas", 660, 480, "Next Match", -180,
        J::array({CenteredText("Next Text", "", -105, 36, "#ffd23f", true),
                  CenteredText("Dummy Question", "Play with a dummy teammate?", -40, 30),
                  CenteredText("Dummy Explained",
                               "It collects diamonds for you.\nWatch a short ad to bring one.", 20,
                               24, "#c9d1ff"),
                  CenteredButton("Dummy Yes Button", -140, 140, 240, 90, "#2ecc71", "video_ad",
                                 "Yes", m, "ChooseYesForDummy"),
                  CenteredButton("Dummy No Button", 140, 140, 240, 90, "#e63946", nullptr, "No", m,
                                 "ChooseNoForDummy")}));
}

J ScreenComponent(const Mode& m) {
    J s;
    s["type"] = m.screen;
    if (m.scored) {
        for (int i = 0; i < 4; ++i)
            s["Ch" + std::to_string(i) + "TXT"] = "Ch" + std::to_string(i) + " Score";
        J slots = J::array(), rows = J::array();
        for (int r = 0; r < 4; ++r) slots.push_back(V2(8, RankSlotY(r)));
        for (int i = 0; i < 4; ++i) rows.push_back("Row " + std::to_string(i));
        s["RanksPos"] = slots;
        s["CharactersContainers"] = rows;
    }
    s["RankingVisuals"] = {"Rank Badge 1", "Rank Badge 2", "Rank Badge 3", "Rank Badge 4"};
    s["EXPAccordingToRank"] = m.expForRank;
    s["SpeedButton"] = "Speed Button";
    if (m.hasJump) s["JumpButton"] = "Jump Button";
    s["SpeedText"] = "Speed Count";
    if (m.hasJump) s["JumpText"] = "Jump Count";
    s["DiamondText"] = "Diamonds Left";
    s["FinishExpText"] = "Finish EXP";
    s["NextLevelText"] = "Next Text";
    s["ModesNames"] = J{{"shared", "Mode Stems"}};
    s["DisplayNames"] = J{{"shared", "Mode Display Names"}};
    s["PlayingCanvas"] = "Playing Canvas";
    s["IncreaseTimeCanvas"] = "Increase Time Canvas";
    s["CompletedCanvas"] = "Completed Canvas";
    s["PauseCanvas"] = "Pause Canvas";
    s["NextCanvas"] = "Next Canvas";
    s["MuteBTN"] = "Mute Button";
    s["MapBTN"] = "Map Button";
    s["MiniMap"] = "MiniMap";
    s["DoubleExpBTN"] = "Double EXP Button";
    s["MuteVisuals"] = {"sound_off", "sound_on"};
    s["OfferSecondsText"] = "Offer Seconds";
    s["OfferRing"] = "Offer Ring";
    return s;
}

// What every arena of the mode shares: the play rig (player, cameras, minimap, touch buttons),
// the screen with its panels, the rival spawner and the ad placements. The arena scene adds its
// ground, its points and diamonds, and its match clock.
J ScreenTemplate(const Mode& m) {
    J rivals = J::array(), dummies = J::array();
    for (int skin = 0; skin < 4; ++skin) {
        rivals.push_back(std::string(m.stem) + " Rival " + std::to_string(skin));
        dummies.push_back(std::string(m.stem) + " Dummy " + std::to_string(skin));
    }
    J screen =
        Object("Screen", J::array({ScreenComponent(m),
                                   J{{"type", m.spawner},
                                     {"EnemiesList", rivals},
                                     {"FriendsList", dummies},
                                     {"EnemiesDummies", 1}},
                                   J{{"type", "AfterLevelAdINTER"}}, J{{"type", "INTERAddTime"}},
                                   J{{"type", "INTERDummy"}}, J{{"type", "RewardedAdDoubleCoins"}},
                                   // Every play scene holds the classic rules' guide; in an arena
                                   // it sees a mode other than classic and removes itself.
                                   J{{"type", "DiaNav"}}}));
    J canvas = Backdrop(FullScreen("Panel"), "#00000000");
    J panels = Object("Arena Canvas", J::array({canvas}),
                      J::array({PlayingCanvas(m), PauseCanvas(m), IncreaseTimeCanvas(m),
                                CompletedCanvas(m), NextCanvas(m)}));
    J rig;
    rig["name"] = "Play Rig";
    rig["template"] = "Play Rig";
    return Object(std::string(m.stem) + " Screen", J::array(), J::array({rig, screen, panels}));
}

// ---- The arenas ------------------------------------------------------------------------------

struct P3 {
    double x, y, z;
};
struct Box {
    P3 c, size;  // centre and full size
};
struct Ramp {
    P3 low, high;  // the middle of its low and high edges: along x or along z
    double width;
};

struct Layout {
    const char* name = "";  // what the arena is
    double halfX = 15, halfZ = 15;
    const char *floor = "", *wall = "", *obstacle = "", *platform = "";
    std::vector<Box> obstacles;  // blocked out
    std::vector<Box> platforms;  // walkable tops
    std::vector<Ramp> ramps;
    std::vector<P3> spawns;  // ground points; the player faces +z, the camera sits behind
    std::vector<P3> destinations;
    std::vector<P3> diamondLocations;
    std::vector<P3> extraDiamonds;  // up on the platforms
    double diamondSpacing = 5;      // of the grid of diamonds on the ground floor
    int collectMinutes = 1, oneMinutes = 1;
};

constexpr double kWallHeight = 2.0;

bool Inside(const Box& b, double x, double z, double margin) {
    return std::abs(x - b.c.x) < b.size.x / 2 + margin &&
           std::abs(z - b.c.z) < b.size.z / 2 + margin;
}

bool InRampFootprint(const Ramp& r, double x, double z, double margin) {
    const double x0 = std::min(r.low.x, r.high.x), x1 = std::max(r.low.x, r.high.x);
    const double z0 = std::min(r.low.z, r.high.z), z1 = std::max(r.low.z, r.high.z);
    const bool alongX = r.low.x != r.high.x;
    const double hx = alongX ? 0 : r.width / 2, hz = alongX ? r.width / 2 : 0;
    return x > x0 - hx - margin && x < x1 + hx + margin && z > z0 - hz - margin &&
           z < z1 + hz + margin;
}

// Open ground floor: away from the walls, obstacles, platforms and ramps.
bool OpenFloor(const Layout& a, double x, double z, double margin) {
    if (std::abs(x) > a.halfX - margin || std::abs(z) > a.halfZ - margin) return false;
    for (const Box& b : a.obstacles)
        if (Inside(b, x, z, margin)) return false;
    for (const Box& b : a.platforms)
        if (Inside(b, x, z, margin)) return false;
    for (const Ramp& r : a.ramps)
        if (InRampFootprint(r, x, z, margin)) return false;
    return true;
}

// A character starting there would pick the diamond up before anyone moved.
bool NearSpawn(const Layout& a, double x, double z) {
    for (const P3& p : a.spawns)
        if (std::hypot(x - p.x, z - p.z) < 2.5) return true;
    return false;
}

// The diamonds of the collect-diamonds arena: a regular grid over the open floor, then those
// up on the platforms.
std::vector<P3> CollectDiamonds(const Layout& a, double spacing) {
    std::vector<P3> out;
    const int nx = static_cast<int>((a.halfX - 2) * 2 / spacing);
    const int nz = static_cast<int>((a.halfZ - 2) * 2 / spacing);
    for (int iz = 0; iz <= nz; ++iz)
        for (int ix = 0; ix <= nx; ++ix) {
            const double x = -(nx * spacing) / 2 + ix * spacing;
            const double z = -(nz * spacing) / 2 + iz * spacing;
            if (OpenFloor(a, x, z, 1.2) && !NearSpawn(a, x, z)) out.push_back({x, 0, z});
        }
    for (const P3& p : a.extraDiamonds) out.push_back(p);
    return out;
}

J BlockObject(const std::string& name, const Box& b, const char* color, bool walkable) {
    J o = Object(name, J::array({J{{"type", "Block"},
                                   {"size", V3(R(b.size.x), R(b.size.y), R(b.size.z))},
                                   {"color", color},
                                   {"walkable", walkable}}}));
    return At(o, b.c.x, b.c.y, b.c.z);
}

// A thin walkable slab tilted so that its top runs from the low edge to the high edge.
J RampObject(const std::string& name, const Ramp& r, const char* color) {
    constexpr double kThickness = 0.2;
    const bool alongX = r.low.x != r.high.x;
    const double run = alongX ? r.high.x - r.low.x : r.high.z - r.low.z;
    const double rise = r.high.y - r.low.y;
    const double angle = std::atan2(rise, std::abs(run));
    const double length = std::sqrt(run * run + rise * rise);
    // Rotating about z by +a raises the +x end; about x by +a lowers the +z end.
    const double sign = run > 0 ? 1 : -1;
    const double deg = angle * 180 / kPi * sign;
    P3 up = alongX ? P3{-std::sin(angle * sign), std::cos(angle), 0}
                   : P3{0, std::cos(angle), -std::sin(angle * sign)};
    const P3 mid{(r.low.x + r.high.x) / 2 - up.x * kThickness / 2,
                 (r.low.y + r.high.y) / 2 - up.y * kThickness / 2,
                 (r.low.z + r.high.z) / 2 - up.z * kThickness / 2};
    J o = Object(name, J::array({J{{"type", "Block"},
                                   {"size", alongX ? V3(R(length), kThickness, r.width)
                                                   : V3(r.width, kThickness, R(length))},
                                   {"color", color},
                                   {"walkable", true}}}));
    o = At(o, mid.x, mid.y, mid.z);
    o["rotation"] = alongX ? V3(0, 0, R(deg)) : V3(R(-deg), 0, 0);
    return o;
}

std::vector<Layout> Layouts() {
    std::vector<Layout> out(4);
    // 1: a small flat courtyard with four pillars and two benches.
    Layout& a = out[0];
    a.name = "a small flat courtyard with pillars and two benches";
    a.halfX = 15, a.halfZ = 15;
    a.floor = "#8fd694", a.wall = "#f2e8cf", a.obstacle = "#f28482", a.platform = "#f4a261";
    a.obstacles = {{{-8, 1, 7}, {3, 2, 3}},
                   {{8, 1, 7}, {3, 2, 3}},
                   {{0, 1, 10}, {3, 2, 2}},
                   {{-6, 0.5, -1}, {4, 1, 1}},
                   {{6, 0.5, -1}, {4, 1, 1}}};
    a.spawns = {{-10, 0, -6}, {-4, 0, -6}, {4, 0, -6}, {10, 0, -6}};
    a.destinations = {{-12, 0, 12}, {12, 0, 12}, {-12, 0, -12}, {12, 0, -12},
                      {0, 0, 3},    {-12, 0, 2}, {12, 0, 2},    {0, 0, -12}};
    a.diamondLocations = {{-4, 0, 6}, {4, 0, 6},   {-11, 0, -2}, {11, 0, -2},
                          {0, 0, -9}, {-4, 0, 12}, {4, 0, 12},   {0, 0, 2}};
    a.diamondSpacing = 4.5;
    a.collectMinutes = 1, a.oneMinutes = 1;

    // 2: a wide sandy arena with a raised terrace in the middle and a ramp at either end.
    Layout& b = out[1];
    b.name = "a wide sandy arena with a raised terrace in the middle and a ramp at either end";
    b.halfX = 20, b.halfZ = 15;
    b.floor = "#f6d69a", b.wall = "#e9c46a", b.obstacle = "#e76f51", b.platform = "#f4a261";
    b.obstacles = {{{-14, 1, 4}, {2, 2, 2}},
                   {{14, 1, 4}, {2, 2, 2}},
                   {{-9, 1, 1}, {2, 2, 2}},
                   {{9, 1, 1}, {2, 2, 2}}};
    b.platforms = {{{0, 0.6, 7}, {10, 1.2, 6}}};
    b.ramps = {{{-10, 0, 7}, {-5, 1.2, 7}, 3}, {{10, 0, 7}, {5, 1.2, 7}, 3}};
    b.spawns = {{-15, 0, -5}, {-5, 0, -6}, {5, 0, -6}, {15, 0, -5}};
    b.destinations = {{-17, 0, 12}, {17, 0, 12}, {-17, 0, -12}, {17, 0, -12}, {0, 1.2, 7},
                      {0, 0, -2},   {-12, 0, 0}, {12, 0, 0},    {0, 0, 12.5}};
    b.diamondLocations = {{-3, 1.2, 8}, {3, 1.2, 6},  {-16, 0, 9}, {16, 0, 9},
                          {0, 0, -10},  {-10, 0, -9}, {10, 0, -9}, {0, 0, 1}};
    b.extraDiamonds = {{-3, 1.2, 5}, {0, 1.2, 5}, {3, 1.2, 5},
                       {-3, 1.2, 9}, {0, 1.2, 9}, {3, 1.2, 9}};
    b.diamondSpacing = 6.0;
    b.collectMinutes = 1, b.oneMinutes = 1;

    // 3: a stone square split by low walls into four yards, with a raised corner in the
    // north-east and a higher one in the north-west.
    Layout& c = out[2];
    c.name = "a stone square split by low walls into four yards, with two raised corners";
    c.halfX = 18, c.halfZ = 18;
    c.floor = "#c9d6df", c.wall = "#52616b", c.obstacle = "#8e7dbe", c.platform = "#9ad1d4";
    c.obstacles = {{{-9.5, 1, 0}, {7, 2, 1}},
                   {{9.5, 1, 0}, {7, 2, 1}},
                   {{0, 1, 9.5}, {1, 2, 7}},
                   {{0, 1, -10}, {1, 2, 4}}};
    c.platforms = {{{13, 0.4, 13}, {8, 0.8, 8}}, {{-13, 0.5, 13}, {8, 1.0, 8}}};
    c.ramps = {{{13, 0, 4}, {13, 0.8, 9}, 3}, {{-4, 0, 13}, {-9, 1.0, 13}, 3}};
    c.spawns = {{-13, 0, -6}, {-4, 0, -5}, {4, 0, -5}, {13, 0, -6}};
    c.destinations = {{-15, 0, -15}, {15, 0, -15}, {13, 0.8, 13}, {-13, 1.0, 13}, {-4, 0, 4},
                      {4, 0, 4},     {0, 0, -3},   {-15, 0, 5},   {15, 0, -2}};
    c.diamondLocations = {{-14, 1.0, 14}, {14, 0.8, 14}, {-6, 0, -13}, {6, 0, -13}, {-3, 0, 3},
                          {3, 0, 15},     {-15, 0, 3},   {15, 0, 1},   {0, 0, 0}};
    c.extraDiamonds = {{11, 0.8, 11},  {15, 0.8, 11},  {11, 0.8, 15},  {15, 0.8, 15},
                       {-11, 1.0, 11}, {-15, 1.0, 11}, {-11, 1.0, 15}, {-15, 1.0, 15}};
    c.diamondSpacing = 6.0;
    c.collectMinutes = 2, c.oneMinutes = 1;

    // 4: a big meadow with rows of pillars and a long raised walkway, a ramp at each end.
    Layout& d = out[3];
    d.name = "a big meadow with rows of pillars and a long raised walkway, a ramp at each end";
    d.halfX = 24, d.halfZ = 20;
    d.floor = "#b5e48c", d.wall = "#76c893", d.obstacle = "#ffb703", d.platform = "#90e0ef";
    d.obstacles = {{{-16, 1, -2}, {2, 2, 2}}, {{-5, 1, -2}, {2, 2, 2}},  {{5, 1, -2}, {2, 2, 2}},
                   {{16, 1, -2}, {2, 2, 2}},  {{-10, 1, 3}, {2, 2, 2}},  {{10, 1, 3}, {2, 2, 2}},
                   {{0, 1, 3}, {2, 2, 2}},    {{-20, 1, 16}, {3, 2, 3}}, {{20, 1, 16}, {3, 2, 3}}};
    d.platforms = {{{0, 0.8, 11}, {24, 1.6, 4}}};
    d.ramps = {{{-19, 0, 11}, {-12, 1.6, 11}, 3}, {{19, 0, 11}, {12, 1.6, 11}, 3}};
    d.spawns = {{-18, 0, -10}, {-9, 0, -9}, {0, 0, -10}, {9, 0, -9}, {18, 0, -10}};
    d.destinations = {{-21, 0, -17}, {21, 0, -17}, {-21, 0, 6}, {21, 0, 6},
                      {-8, 1.6, 11}, {8, 1.6, 11}, {0, 0, 17},  {0, 0, -5},
                      {-12, 0, 17},  {12, 0, 17},  {0, 0, -17}};
    d.diamondLocations = {{-6, 1.6, 11}, {6, 1.6, 11}, {-22, 0, 0}, {22, 0, 0},  {0, 0, 18},
                          {-12, 0, -15}, {12, 0, -15}, {0, 0, 7},   {-16, 0, 8}, {16, 0, 8}};
    d.extraDiamonds = {{-10, 1.6, 11}, {-6, 1.6, 11}, {-2, 1.6, 11},
                       {2, 1.6, 11},   {6, 1.6, 11},  {10, 1.6, 11}};
    d.diamondSpacing = 7.5;
    d.collectMinutes = 2, d.oneMinutes = 1;
    return out;
}

// Four flat arenas with no platforms, for the rain (whose diamonds all land at one height) and
// the hopping diamonds.
std::vector<Layout> FlatLayouts() {
    std::vector<Layout> out(4);
    // 5: a long garden with hedges and three trees.
    Layout& a = out[0];
    a.name = "a long garden with hedges and three trees";
    a.halfX = 17, a.halfZ = 12;
    a.floor = "#a7d676", a.wall = "#dde5b6", a.obstacle = "#386641", a.platform = "#6a994e";
    a.obstacles = {{{-9, 0.75, 6}, {5, 1.5, 1}},   {{9, 0.75, 6}, {5, 1.5, 1}},
                   {{0, 0.75, -8}, {1.6, 1.5, 4}}, {{-13, 1, 9}, {2, 2, 2}},
                   {{13, 1, 9}, {2, 2, 2}},        {{0, 1, 8}, {3, 2, 2}}};
    a.spawns = {{-12, 0, -3}, {-4, 0, -3}, {4, 0, -3}, {12, 0, -3}};
    a.destinations = {{-15, 0, 10}, {15, 0, 10}, {-15, 0, -10}, {15, 0, -10},
                      {0, 0, 3},    {-8, 0, 0},  {8, 0, 0},     {0, 0, 10.5}};
    a.diamondLocations = {{-10, 0, 10}, {10, 0, 10}, {-5, 0, 3},   {5, 0, 3},  {-15, 0, -5},
                          {15, 0, -5},  {0, 0, -4},  {-9, 0, -10}, {9, 0, -10}};

    // 6: a square with a fountain in the middle and two flower beds.
    Layout& b = out[1];
    b.name = "a square with a fountain in the middle and two flower beds";
    b.halfX = 14, b.halfZ = 14;
    b.floor = "#e9edc9", b.wall = "#ccd5ae", b.obstacle = "#48cae4", b.platform = "#ffafcc";
    b.obstacles = {
        {{0, 0.6, 3}, {4, 1.2, 4}}, {{-8, 0.4, 8}, {3, 0.8, 2}}, {{8, 0.4, 8}, {3, 0.8, 2}}};
    b.spawns = {{-9, 0, -5}, {-3, 0, -5}, {3, 0, -5}, {9, 0, -5}};
    b.destinations = {{-11, 0, 11}, {11, 0, 11}, {-11, 0, -11}, {11, 0, -11},
                      {0, 0, -1},   {0, 0, 9},   {-11, 0, 2},   {11, 0, 2}};
    b.diamondLocations = {{-4, 0, 9}, {4, 0, 9},    {-6, 0, 3},  {6, 0, 3},
                          {0, 0, 12}, {-12, 0, -3}, {12, 0, -3}, {0, 0, -12}};

    // 7: a market with two rows of stalls.
    Layout& c = out[2];
    c.name = "a market with two rows of stalls";
    c.halfX = 22, c.halfZ = 16;
    c.floor = "#f1dca7", c.wall = "#d9ae94", c.obstacle = "#9b2226", c.platform = "#ee9b00";
    c.obstacles = {{{-15, 0.9, 6}, {5, 1.8, 2.5}}, {{-5, 0.9, 6}, {5, 1.8, 2.5}},
                   {{5, 0.9, 6}, {5, 1.8, 2.5}},   {{15, 0.9, 6}, {5, 1.8, 2.5}},
                   {{-10, 0.9, 12}, {4, 1.8, 2}},  {{0, 0.9, 12}, {4, 1.8, 2}},
                   {{10, 0.9, 12}, {4, 1.8, 2}}};
    c.spawns = {{-15, 0, -4}, {-5, 0, -4}, {5, 0, -4}, {15, 0, -4}};
    c.destinations = {{-19, 0, 13}, {19, 0, 13}, {-19, 0, -13}, {19, 0, -13}, {0, 0, 9},
                      {-10, 0, 9},  {10, 0, 9},  {0, 0, 2},     {0, 0, -13}};
    c.diamondLocations = {{-20, 0, 6},  {20, 0, 6}, {-10, 0, 2},   {10, 0, 2},  {-5, 0, 14.5},
                          {5, 0, 14.5}, {0, 0, -8}, {-12, 0, -12}, {12, 0, -12}};

    // 8: a wide lawn with four big rocks and low fences.
    Layout& d = out[3];
    d.name = "a wide lawn with four big rocks and low fences";
    d.halfX = 19, d.halfZ = 19;
    d.floor = "#95d5b2", d.wall = "#b7e4c7", d.obstacle = "#6c757d", d.platform = "#bc6c25";
    d.obstacles = {{{-10, 1.25, 10}, {4, 2.5, 4}},  {{10, 1.25, 10}, {4, 2.5, 4}},
                   {{-16, 1.25, -16}, {3, 2.5, 3}}, {{16, 1.25, -16}, {3, 2.5, 3}},
                   {{0, 0.5, 2}, {8, 1, 0.5}},      {{-9, 0.5, 0}, {0.5, 1, 6}},
                   {{9, 0.5, 0}, {0.5, 1, 6}},      {{0, 0.5, 14}, {6, 1, 0.5}}};
    d.spawns = {{-12, 0, -6}, {-4, 0, -6}, {4, 0, -6}, {12, 0, -6}};
    d.destinations = {{-16, 0, 16}, {16, 0, 16}, {-17, 0, -8}, {17, 0, -8}, {0, 0, 8},
                      {0, 0, -3},   {-14, 0, 3}, {14, 0, 3},   {0, 0, 17}};
    d.diamondLocations = {{-10, 0, 16}, {10, 0, 16}, {-5, 0, 8},   {5, 0, 8},   {-16, 0, -2},
                          {16, 0, -2},  {0, 0, -16}, {-8, 0, -16}, {8, 0, -16}, {0, 0, 5}};
    return out;
}

// The match clock of the mode in this arena, with the mode's reward marks (among them the one
// that gives the minimap).
J MatchClock(int minutes, std::span<const int> rewardMarks) {
    const std::vector<int> marks(rewardMarks.begin(), rewardMarks.end());
    return Object("Match Clock", J::array({J{{"type", "ModesTime"},
                                             {"TimerText", "Timer Text"},
                                             {"RewardText", "Reward Text"},
                                             {"MinutesLeft", minutes},
                                             {"RewardingSeconds", marks}}}));
}

// The diamond source of the modes whose diamonds keep coming, and what keeps the hopping
// diamonds in: removers around the whole arena, from below the floor to far above it (each hop
// carries a diamond up to 10 along x and z and 8 up, and hop after hop it drifts higher), thick
// enough that no frame's step can cross one.
void DiamondSource(const Mode& m, const Layout& a, J& objects) {
    constexpr double kRainHeight = 0.8 + 14.4;  // the drop lands a diamond 0.8 above the floor
    if (m.source == Source::Walking)
        objects.push_back(Object(
            "Diamond Spawner",
            J::array({J{{"type", "CatchDiamondsSpawner"}, {"MovingDiamond", "Moving Diamond"}}})));
    if (m.source == Source::Rain)
        objects.push_back(At(Object("Rain Spawner", J::array({J{{"type", "RainDiamondsSpawner"},
                                                                {"Xlimits", a.halfX - 1},
                                                                {"Zlimits", a.halfZ - 1},
                                                                {"Diamond", "Diamond"}}})),
                             0, kRainHeight, 0));
    if (m.source != Source::Jumping) return;
    objects.push_back(Object(
        "Diamond Spawner",
        J::array({J{{"type", "JumpyDiamondsSpawner"}, {"JumpingDiamond", "Jumping Diamond"}}})));
    constexpr double kThick = 6, kBottom = -10, kTop = 60;
    const double y = (kBottom + kTop) / 2, h = kTop - kBottom;
    const double x = a.halfX + kThick / 2, z = a.halfZ + kThick / 2;
    const Box ring[4] = {{{0, y, z}, {2 * (a.halfX + kThick), h, kThick}},
                         {{0, y, -z}, {2 * (a.halfX + kThick), h, kThick}},
                         {{x, y, 0}, {kThick, h, 2 * a.halfZ}},
                         {{-x, y, 0}, {kThick, h, 2 * a.halfZ}}};
    const char* side[4] = {"North", "South", "East", "West"};
    for (int i = 0; i < 4; ++i) {
        const Box& b = ring[i];
        J r = Object(std::string("Diamonds Remover ") + side[i],
                     J::array({J{{"type", "TriggerVolume"},
                                 {"shape", "box"},
                                 {"size", V3(R(b.size.x), R(b.size.y), R(b.size.z))}}}));
        r["tag"] = "DiamondsRemover";
        objects.push_back(At(r, b.c.x, b.c.y, b.c.z));
    }
}

J MatchClockOf(const Mode& m, const Layout& a) {
    switch (m.source) {
        case Source::LaidOut:
            return MatchClock(a.collectMinutes, m.rewardMarks);
        case Source::One:
            return MatchClock(a.oneMinutes, m.rewardMarks);
        default:
            return MatchClock(2, m.rewardMarks);
    }
}

std::string AboutDiamonds(const Mode& m, size_t laidOut) {
    switch (m.source) {
        case Source::LaidOut:
            return std::to_string(laidOut) + " diamonds laid out; ";
        case Source::One:
            return "1 diamond, placed on one of the diamond locations at the start; ";
        case Source::Walking:
            return "a walking diamond on a diamond location every 0.1 s; ";
        case Source::Rain:
            return "a diamond falls from the sky every 0.15 s; ";
        case Source::Jumping:
            return "a hopping diamond on a diamond location every 0.2 s, removers all round; ";
    }
    return "";
}

J ArenaScene(const Mode& m, const Layout& a, int variant) {
    J objects = J::array();
    J screen;
    screen["name"] = "Arena Screen";
    screen["template"] = std::string(m.stem) + " Screen";
    objects.push_back(screen);
    objects.push_back(MatchClockOf(m, a));
    // Ground, walls, obstacles, platforms and ramps.
    objects.push_back(
        BlockObject("Floor", {{0, -0.5, 0}, {a.halfX * 2, 1, a.halfZ * 2}}, a.floor, true));
    const double h = kWallHeight;
    objects.push_back(BlockObject(
        "Wall North", {{0, h / 2, a.halfZ + 0.5}, {a.halfX * 2 + 2, h, 1}}, a.wall, false));
    objects.push_back(BlockObject(
        "Wall South", {{0, h / 2, -a.halfZ - 0.5}, {a.halfX * 2 + 2, h, 1}}, a.wall, false));
    objects.push_back(
        BlockObject("Wall East", {{a.halfX + 0.5, h / 2, 0}, {1, h, a.halfZ * 2}}, a.wall, false));
    objects.push_back(
        BlockObject("Wall West", {{-a.halfX - 0.5, h / 2, 0}, {1, h, a.halfZ * 2}}, a.wall, false));
    int n = 0;
    for (const Box& b : a.obstacles)
        objects.push_back(BlockObject("Obstacle " + std::to_string(++n), b, a.obstacle, false));
    n = 0;
    for (const Box& b : a.platforms)
        objects.push_back(BlockObject("Platform " + std::to_string(++n), b, a.platform, true));
    n = 0;
    for (const Ramp& r : a.ramps)
        objects.push_back(RampObject("Ramp " + std::to_string(++n), r, a.platform));
    // Where the characters start, where the rivals walk, where diamonds go.
    n = 0;
    for (const P3& p : a.spawns) {
        J s;
        s["name"] = "Spawn " + std::to_string(++n);
        s["template"] = "SpawnPoint";
        objects.push_back(At(s, p.x, p.y, p.z));
    }
    n = 0;
    for (const P3& p : a.destinations) {
        J d =
            Object("Destination " + std::to_string(++n),
                   J::array({J{{"type", "TriggerVolume"}, {"shape", "sphere"}, {"radius", 1.0}}}));
        d["tag"] = "Destination";
        objects.push_back(At(d, p.x, p.y + 0.5, p.z));
    }
    // The rain needs no diamond locations; the walking diamonds touch theirs to turn.
    n = 0;
    if (m.source != Source::Rain)
        for (const P3& p : a.diamondLocations) {
            J d =
                m.source == Source::Walking
                    ? Object("Diamond Location " + std::to_string(++n),
                             J::array({J{
                                 {"type", "TriggerVolume"}, {"shape", "sphere"}, {"radius", 0.8}}}))
                    : Object("Diamond Location " + std::to_string(++n));
            d["tag"] = "DiamondLocation";
            objects.push_back(At(d, p.x, p.y + 0.8, p.z));
        }
    // The diamonds laid out in advance: the whole set, or the one that the spawner moves to a
    // drawn diamond location at the start.
    std::vector<P3> diamonds;
    if (m.source == Source::LaidOut) diamonds = CollectDiamonds(a, a.diamondSpacing);
    if (m.source == Source::One) diamonds = {a.diamondLocations.front()};
    n = 0;
    for (const P3& p : diamonds) {
        J d;
        d["name"] = "Diamond " + std::to_string(++n);
        d["template"] = "Diamond";
        objects.push_back(At(d, p.x, p.y + 0.8, p.z));
    }
    DiamondSource(m, a, objects);
    J scene;
    scene["about"] = std::string(m.stem) + " " + std::to_string(variant) + ": " + a.name + ". " +
                     AboutDiamonds(m, diamonds.size()) +
                     "the spawn points have open floor around and behind them for the follow "
                     "camera. Generated by tools/arena (arena_scenes): edit the generator, not "
                     "this file.";
    scene["navigation"] = J{{"cellSize", 0.25},
                            {"cellHeight", 0.2},
                            {"agentRadius", 0.4},
                            {"agentHeight", 2.0},
                            {"agentMaxClimb", 0.4}};
    scene["clearColor"] = "#8cc8f0";
    scene["objects"] = objects;
    return scene;
}

}  // namespace

std::vector<File> ArenaFiles() {
    std::vector<File> files;
    for (const Mode& m : Modes()) {
        files.push_back({"templates/" + std::string(m.stem) + " Screen.json", ScreenTemplate(m)});
        for (int skin = 0; skin < 4; ++skin) {
            const std::string n = std::to_string(skin);
            files.push_back({"templates/" + std::string(m.stem) + " Rival " + n + ".json",
                             CharacterTemplate(m, skin, false)});
            files.push_back({"templates/" + std::string(m.stem) + " Dummy " + n + ".json",
                             CharacterTemplate(m, skin, true)});
        }
    }
    files.push_back({"templates/Moving Diamond.json", MovingDiamondTemplate()});
    files.push_back({"templates/Jumping Diamond.json", JumpingDiamondTemplate()});
    // Walking diamonds climb the terraces and ramps of the first four arenas; the rain and the
    // hopping diamonds have the four flat ones.
    const std::vector<Layout> layouts = Layouts(), flat = FlatLayouts();
    for (const Mode& m : Modes()) {
        const bool onFlat = m.source == Source::Rain || m.source == Source::Jumping;
        const std::vector<Layout>& arenas = onFlat ? flat : layouts;
        for (size_t v = 0; v < arenas.size(); ++v) {
            const int variant = static_cast<int>(v) + 1;
            files.push_back(
                {"scenes/" + std::string(m.stem) + " " + std::to_string(variant) + ".json",
                 ArenaScene(m, arenas[v], variant)});
        }
    }
    return files;
}

}  // namespace glint::arena_content
