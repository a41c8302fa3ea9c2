// The screen kit: what a layout's expansions and object shorthands write, the faults it names,
// and the one layout of the files it writes.
#include "tools/screens/screen_kit.h"

#include <gtest/gtest.h>

#include <fstream>

#include "support/temp_dir.h"

namespace glint::test {
namespace {

using screens::J;

// Expands one layout text with `vars` as the names it may use, beside a small fixed library.
// "test" is the place that faults are counted from, as in "test/a/1".
J Expanded(const char* layout, const J& vars = J::object()) {
    screens::Scope scope;
    for (const auto& [k, v] : vars.items()) scope.Set(k, v);
    screens::Library lib;
    // The null default makes `name` an argument that every use must give; `color` may be left out
    // and is then "#fff".
    lib.parts["Pill"] = J::parse(R"({"args": {"name": null, "color": "#fff"},
                                   "body": {"name": "{name} Pill", "panel": {"color": "{color}"}}})");
    // Hands back the name it was asked for, so a case can see that the argument of shared()
    // arrived.
    lib.shared = [](const std::string& name) { return J::array({name, 2}); };
    return screens::Expand(J::parse(layout), scope, lib, "test");
}

TEST(ScreenKit, ExpansionsWriteWhatTheyStandFor) {
    const J vars = {{"n", 3}, {"items", {{{"id", "a"}}, {{"id", "b"}}}}, {"on", false}};
    // With n = 3, "{n / 2}" is 1.5, so a division is not cut to a whole number. `missing` is no
    // known name, yet its case passes, because only the chosen side of "?:" is evaluated. A range
    // leaves out its end, so [1, 4] gives 1, 2, 3, and an index counts from 0. An entry whose "if"
    // is false leaves its list, while {"c": {"if": false}} loses only the key c and stays as {}.
    const struct {
        const char* layout;
        const char* expected;
    } cases[] = {
        // A whole {expr} keeps its type; inside a text it is written in; braces doubled stay.
        {R"(["{n * 2}", "Level {n + 1}", "{n / 2}", "{n * 1.5}", "{{x}}", "{[n, 'x']}"])",
         R"([6, "Level 4", 1.5, 4.5, "{x}", [3, "x"]])"},
        {R"(["{n / 3}", "{7 % n}", "{-n < 0 && !on}", "{on ? missing : 'no'}", "{len(items)}"])",
         R"([1, 1, true, "no", 2])"},
        {R"(["{lines('a\nb')}", "{str(n) + '!'}", "{items[1].id}", "{shared('S')}"])",
         R"([2, "3!", "b", ["S", 2]])"},
        // Repeats: over a range, over a list with its index, spread; a false if drops an entry.
        {R"([{"repeat": {"i": [1, 4]}, "each": "x{i}"}])", R"(["x1", "x2", "x3"])"},
        {R"([{"repeat": {"it": "{items}"}, "index": "k", "each": "{k}{it.id}"}])",
         R"(["0a", "1b"])"},
        {R"([{"repeat": {"i": [0, 2]}, "spread": true, "each": ["{i}", "{i}"]}])",
         R"([0, 0, 1, 1])"},
        {R"([{"if": "{on}", "a": 1}, {"if": "{!on}", "b": 2}, {"c": {"if": false}}])",
         R"([{"b": 2}, {}])"},
        // Merges join keys (dropping those whose if is false); keys are interpolated too.
        {R"({"k{n}": 1, "merge": [{"if": "{on}", "x": 1}, {"y": 2}, {"repeat": {"i": [0, 2]}, "each": {"z{i}": "{i}"}}]})",
         R"({"k3": 1, "y": 2, "z0": 0, "z1": 1})"},
        // Parts: arguments and their defaults; keys beside "use" are laid over the body.
        {R"([{"use": "Pill", "args": {"name": "Coins"}}, {"use": "Pill", "args": {"name": "X", "color": "#000"}, "shown": false}])",
         R"([{"name": "Coins Pill", "panel": {"color": "#fff"}}, {"name": "X Pill", "panel": {"color": "#000"}, "shown": false}])"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.layout);
        EXPECT_EQ(Expanded(c.layout, vars), J::parse(c.expected));
    }
}

TEST(ScreenKit, ObjectsBecomeTheEngineComponents) {
    // Fill in a click that names only its operation: "PauseButton" and the entry of Go take both
    // values from here, while Other brings its own target and component.
    const J defaults = {{"clickTarget", "Screen"}, {"clickComponent", "CanvasScript"}};
    // "grown" multiplies the widget's own value by the scale: 80 x 40 at scale 2 becomes 160 x 80,
    // and the button's absent position becomes [0, 0]. "at" sets both anchors and also the pivot,
    // unless one is given. "inside": 4 spreads the anchors over the parent and takes 4 from each
    // side, hence the size of -8 on both axes.
    const J object = J::parse(R"({
        "name": "Pause", "about": "not written",
        "button": {"at": [1, 0], "size": [80, 40], "click": "PauseButton"},
        "upright": {"at": [0, 0], "pivot": [0.5, 0], "size": "grown", "position": "grown", "scale": 2},
        "keys": ["escape"], "touchSized": true,
        "components": [{"type": "SteeringPad"}],
        "children": [
          {"name": "Back", "panel": {"inside": 4, "color": "#000"}},
          {"name": "Hit", "image": {"stretch": [0, 0, 1, 0.5], "raycastTarget": true}},
          {"name": "Go", "button": {"click": [{"operation": "Go", "arg": 2}]}},
          {"name": "Other", "button": {"click": {"target": "Menu", "component": "MenuPanel", "operation": "Hide"}}}
        ]})");
    // The order of the components is checked too, and it is not that of the object's keys:
    // TouchSized, the widget, PortraitLayout, KeyShortcut, then those listed under "components".
    const J expected = J::parse(R"({
        "name": "Pause",
        "components": [
          {"type": "TouchSized"},
          {"type": "Button", "anchorMin": [1, 0], "anchorMax": [1, 0], "pivot": [1, 0], "size": [80, 40],
           "onClick": [{"target": "Screen", "component": "CanvasScript", "operation": "PauseButton"}]},
          {"type": "PortraitLayout", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0.5, 0],
           "size": [160, 80], "position": [0, 0], "scale": 2},
          {"type": "KeyShortcut", "keys": ["escape"]},
          {"type": "SteeringPad"}
        ],
        "children": [
          {"name": "Back", "components": [{"type": "Panel", "anchorMin": [0, 0], "anchorMax": [1, 1],
            "size": [-8, -8], "color": "#000", "raycastTarget": false}]},
          {"name": "Hit", "components": [{"type": "Image", "anchorMin": [0, 0], "anchorMax": [1, 0.5],
            "raycastTarget": true}]},
          {"name": "Go", "components": [{"type": "Button",
            "onClick": [{"target": "Screen", "component": "CanvasScript", "operation": "Go", "arg": 2}]}]},
          {"name": "Other", "components": [{"type": "Button",
            "onClick": [{"target": "Menu", "component": "MenuPanel", "operation": "Hide"}]}]}
        ]})");
    EXPECT_EQ(screens::BuildObject(object, defaults, "test"), expected);
}

TEST(ScreenKit, FaultsNameTheirPlace) {
    // Each message is a fragment to be found in the fault's text. The first also pins the place:
    // key a, then entry 1 counted from 0.
    const struct {
        const char* layout;
        const char* message;
    } expansions[] = {
        {R"({"a": ["x", "{nope}"]})", "test/a/1: in {nope}: unknown name 'nope'"},
        {R"(["{n +}"])", "the expression ends too soon"},
        {R"(["open {n"])", "opens a brace it does not close"},
        {R"(["{n / 0}"])", "division by zero"},
        {R"([{"use": "Pill"}])", "needs its argument \"name\""},
        {R"([{"use": "Pill", "args": {"name": "a", "size": 2}}])", "takes no argument \"size\""},
        {R"([{"use": "Nothing"}])", "no part named \"Nothing\""},
        {R"({"repeat": {"i": [0, 2]}, "each": 1})", "a repeat stands only in a list"},
    };
    for (const auto& c : expansions) {
        SCOPED_TRACE(c.layout);
        try {
            Expanded(c.layout, {{"n", 1}});
            // Reached only when nothing was thrown. It records the failure without ending the
            // test, so the remaining cases still run.
            ADD_FAILURE() << "no fault";
        } catch (const screens::LayoutError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
    const struct {
        const char* object;
        const char* message;
    } objects[] = {
        {R"({"name": "A", "colour": "#fff"})", "test (A): \"colour\" is no key of an object"},
        {R"({"name": "A", "panel": {}, "label": {}})", "an object holds one widget"},
        {R"({"name": "A", "button": {"click": "Go"}})", "a click needs its target"},
        {R"({"name": "A", "upright": {"size": "grown"}})", "\"grown\" needs a widget"},
        {R"({"name": "A", "panel": {"inside": 2, "size": [1, 1]}})", "\"inside\" gives the size"},
    };
    for (const auto& c : objects) {
        SCOPED_TRACE(c.object);
        try {
            // With no click defaults, "click": "Go" has nothing to take its target from and
            // becomes a fault.
            screens::BuildObject(J::parse(c.object), J::object(), "test");
            ADD_FAILURE() << "no fault";
        } catch (const screens::LayoutError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
    // A key given twice in a layout file is refused, as the game refuses one in a scene.
    TempDir dir("screen-kit");
    const auto file = dir.path() / "twice.json";
    // The unnamed stream closes at the end of this statement, so the text is in the file before it
    // is read.
    std::ofstream(file) << R"({"content": {"name": "A", "name": "B"}})";
    EXPECT_THROW(screens::ReadJsonFile(file), screens::LayoutError);
}

TEST(ScreenKit, FilesKeepWhatFitsOnALineAndRoundTheirNumbers) {
    J doc = J::parse(
        R"({"name": "A", "position": [0.333333, -0.0, 2.0], "components": [{"type": "X"}]})");
    doc["list"] = J::array();
    // Thirty entries take over 300 characters, so this list cannot fit on one line and has to be
    // broken.
    for (int i = 0; i < 30; ++i) doc["list"].push_back("Lock " + std::to_string(i));
    const std::string text = screens::Format(doc);
    // Numbers are rounded to four decimals, with -0.0 written as 0 and 2.0 as 2. The short arrays
    // stay on one line; the space after "Lock 0", shows that a broken list puts several entries on
    // a line.
    const std::string start =
        "{\n  \"name\": \"A\",\n  \"position\": [0.3333, 0, 2],\n  \"components\": [{\"type\": "
        "\"X\"}],\n  \"list\": [\n    \"Lock 0\", ";
    // Searching backwards from position 0 can match only at the very start, so this asks whether
    // the text begins with `start`.
    EXPECT_EQ(text.rfind(start, 0), 0u) << text;
    // Steps from newline to newline; end - at is the length of a line without its newline.
    for (size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1)
        EXPECT_LE(end - at, 100u) << text.substr(at, end - at);
    // Only the list is compared, because rounding has changed the position: 0.333333 comes back as
    // 0.3333.
    EXPECT_EQ(J::parse(text)["list"], doc["list"]);
}

}  // namespace
}  // namespace glint::test
