// Scene data errors name the file, the object and the field, and a scene that fails leaves
// the running scene as it was.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "engine/scene/scene_reader.h"
#include "probe.h"
#include "support/harness.h"
#include "support/temp_dir.h"

namespace glint::test {
namespace {

namespace fs = std::filesystem;

// One harness runs the whole table, so the good scene has to outlive a long row of failed loads,
// not just one. The checks in the loop are EXPECTs, so a failing case is reported and the later
// ones still run.
TEST(SceneData, ErrorsNameTheFileObjectAndFieldAndNothingHalfLoadedRuns) {
    // Has to come before the first load: the scene texts name the type "Probe", and a type the
    // registry does not know is itself a load error, as the first case below shows.
    RegisterProbes();
    Harness h;
    // The scene that must survive. The name "Good" and the object "Keep" are what the loop looks
    // for after a failed load, so no bad scene below may use either name.
    h.LoadText(
        R"({"navigation": false, "objects": [{"name": "Keep", "components": [{"type": "Probe"}]}]})",
        "Good");
    // The mentions are substrings that must all occur in the message. Their order and the words
    // between them are left open, so a message can be reworded around them.
    struct Case {
        const char* json;
        std::vector<std::string> mentions;
    };
    // The misspelt keys "lable" and "positon" are deliberate. For a repeated key the message gives
    // the path of the object that holds it, counted from zero: "/objects/0/components/0" is the
    // first component of the first object. A repeat in the outermost object has no such path and
    // is reported as "the top".
    const Case cases[] = {
        {R"({"objects": [{"name": "Gem", "components": [{"type": "Nope"}]}]})",
         {"Bad", "object 'Gem'", "component 'Nope'", "unknown component"}},
        {R"({"objects": [{"name": "Gem", "components": [{"type": "Probe", "lable": "x"}]}]})",
         {"object 'Gem'", "component 'Probe'", "field 'lable'", "unknown field"}},
        {R"({"objects": [{"name": "Gem", "components": [{"type": "Probe", "label": 3}]}]})",
         {"object 'Gem'", "field 'label'", "expected a text"}},
        {R"({"objects": [{"name": "Gem", "components": [{"type": "Probe", "other": "Missing"}]}]})",
         {"field 'other'", "no object named 'Missing'"}},
        {R"({"objects": [{"name": "Gem", "components": [{"type": "Probe", "spawn": "No Such Template"}]}]})",
         {"field 'spawn'", "No Such Template"}},
        {R"({"objects": [{"name": "Gem", "position": [1, 2]}]})",
         {"object 'Gem'", "field 'position'"}},
        {R"({"objects": [{"name": "Gem", "positon": [1, 2, 3]}]})",
         {"object 'Gem'", "unknown key 'positon'"}},
        {R"({"objects": [{"name": "B", "components": [{"type": "Button", "onClick": [
            {"target": "B", "component": "Button", "operation": "Explode"}]}]}]})",
         {"object 'B'", "field 'onClick'", "no operation 'Explode'"}},
        {R"({"objects": [{"name": "Gem", )", {"Bad", "malformed JSON"}},
        // JSON leaves a repeated key's meaning open (parsers keep the first or the last).
        {R"({"objects": [{"name": "Gem", "tag": "Diamond", "name": "Coin"}]})",
         {"Bad", "the key \"name\" appears twice", "/objects/0"}},
        {R"({"objects": [{"name": "A", "components": [{"type": "Probe", "label": "x",
            "label": "y"}]}]})",
         {"the key \"label\" appears twice", "/objects/0/components/0"}},
        {R"({"objects": [], "navigation": false, "objects": []})",
         {"the key \"objects\" appears twice", "the top"}},
        {R"({"navigation": {"cellSize": -1}, "objects": []})", {"Bad", "cellSize"}},
    };
    for (const Case& c : cases) {
        std::string error;
        // "Bad" is the name the text is loaded under, and it is what the cases look for where the
        // message must name the file.
        EXPECT_FALSE(h.world().LoadSceneFromText("Bad", c.json, &error)) << c.json;
        for (const std::string& m : c.mentions)
            EXPECT_NE(error.find(m), std::string::npos) << "'" << m << "' not in: " << error;
        // The scene's name alone would not show that its objects are still there, so an object
        // that no case defines is looked up as well.
        EXPECT_EQ(h.world().activeSceneName(), "Good");
        EXPECT_NE(h.world().FindByName("Keep"), nullptr);
    }
    std::string error;
    // Loading by name fails in its own way: there is no text to parse, so the message names the
    // scene that was asked for.
    EXPECT_FALSE(h.world().LoadSceneNow("No Such Scene", &error));
    EXPECT_NE(error.find("unknown scene 'No Such Scene'"), std::string::npos);
}

// Values that would crash the game or be silently wrong: each stops the load with a message
// that names the file, and the object and field where the parser gets that far.
TEST(SceneData, OutOfRangeAndMisspeltValuesAreLoadErrors) {
    RegisterProbes();
    Harness h;
    h.LoadText(
        R"({"navigation": false, "objects": [{"name": "Keep", "components": [{"type": "Probe"}]}]})",
        "Good");
    // Builds 5000 objects, one inside the other. A round opens an object and its "children" list,
    // so the JSON itself is 10000 levels deep before the innermost "{}", and the second loop
    // closes them in the same number of rounds. A reader that recursed without a limit could run
    // out of stack here.
    std::string deep;
    for (int i = 0; i < 5000; ++i) deep += R"({"name": "N", "children": [)";
    deep += "{}";
    for (int i = 0; i < 5000; ++i) deep += "]}";
    // Wraps one component in an object named "Gem", which is why cases built with it can expect
    // "object 'Gem'" in the message.
    auto one = [](const std::string& component) {
        return R"({"objects": [{"name": "Gem", "components": [)" + component + "]}]}";
    };
    // The text is a std::string here because many cases are put together at run time; a plain
    // pointer into such a temporary would dangle once the table is built.
    struct Case {
        std::string json;
        std::vector<std::string> mentions;
    };
    // Where a number is caught decides what the message can name. 1e99999 and 400 nines are past a
    // double (about 1.8e308), so the parser stops with a line and no object is known yet. 1e39
    // fits a double but not a float (about 3.4e38), so it gets through the parser and the field
    // refuses it by name. Add takes an int: 4294967296 is 2^32 and would be cut to 0, and
    // 18446744073709551615 is 2^64 - 1 and would turn into -1, so both must be refused rather than
    // converted.
    const Case cases[] = {
        // Numbers past a double, an int or a float.
        {R"({"objects": [{"name": "Gem", "position": [1e99999, 0, 0]}]})",
         {"Bad", "line 1, column", "1e99999"}},
        {R"({"objects": [{"name": "Gem", "position": [)" + std::string(400, '9') + ", 0, 0]}]}",
         {"Bad", "line 1", "number overflow"}},
        {R"({"objects": [{"name": "Gem", "position": [1e39, 0, 0]}]})",
         {"object 'Gem'", "field 'position'", "too large"}},
        {R"({"objects": [{"name": "Gem", "scale": -1e39}]})", {"field 'scale'", "too large"}},
        {one(R"({"type": "TriggerVolume", "radius": 1e39})"), {"field 'radius'", "too large"}},
        {R"({"objects": [{"name": "B", "components": [{"type": "Probe"}, {"type": "Button",
            "onClick": [{"target": "B", "component": "Probe", "operation": "Add",
                         "arg": 18446744073709551615}]}]}]})",
         {"object 'B'", "field 'onClick'", "out of range"}},
        {R"({"objects": [{"name": "B", "components": [{"type": "Probe"}, {"type": "Button",
            "onClick": [{"target": "B", "component": "Probe", "operation": "Add",
                         "arg": 4294967296}]}]}]})",
         {"field 'onClick'", "out of range"}},
        // Depth.
        {R"({"objects": [)" + deep + "]}", {"Bad", "nest more than 100 levels"}},
        // Values outside what the engine knows.
        {R"({"objects": [{"name": 5}]})", {"Bad", "field 'name'", "expected a text"}},
        {one(R"({"type": "TriggerVolume", "shape": "cube"})"),
         {"object 'Gem'", "component 'TriggerVolume'", "field 'shape'", "'cube'"}},
        {one(R"({"type": "TriggerVolume", "radius": -0.5})"), {"field 'radius'", "negative"}},
        {one(R"({"type": "AudioSource", "clip": "no such sound"})"),
         {"component 'AudioSource'", "field 'clip'", "no such sound"}},
        {one(R"({"type": "Animator", "states": ["Idle", "Running"], "defaultState": "Dancing"})"),
         {"field 'defaultState'", "Dancing"}},
        {one(R"({"type": "KeyShortcut", "keys": ["w", "ctrl"]})"), {"field 'keys'", "'ctrl'"}},
        {one(R"({"type": "Image", "fill": "diagonal"})"), {"field 'fill'", "'diagonal'"}},
        {one(R"({"type": "TextLabel", "align": "middle"})"), {"field 'align'", "'middle'"}},
        {one(R"({"type": "Panel", "cornerRadius": -3})"), {"field 'cornerRadius'", "negative"}},
        {one(R"({"type": "Panel", "color": "#12345g"})"), {"field 'color'", "#12345g"}},
        {one(R"({"type": "Panel", "color": "#-12345"})"), {"field 'color'", "#-12345"}},
        {one(R"({"type": "Panel", "color": [255, 0, 0]})"), {"field 'color'", "0 to 1"}},
        {one(R"({"type": "Panel", "color": [1, 0]})"), {"field 'color'", "colour"}},
        // A reference to a name that two objects of the file share.
        {R"({"objects": [{"name": "Twin"}, {"name": "Twin"},
            {"name": "Gem", "components": [{"type": "Probe", "other": "Twin"}]}]})",
         {"object 'Gem'", "field 'other'", "two objects", "'Twin'"}},
    };
    for (const Case& c : cases) {
        std::string error;
        // Only the start of the text is printed on failure, as the deeply nested case is about
        // 145,000 characters long.
        EXPECT_FALSE(h.world().LoadSceneFromText("Bad", c.json, &error)) << c.json.substr(0, 200);
        for (const std::string& m : c.mentions)
            EXPECT_NE(error.find(m), std::string::npos) << "'" << m << "' not in: " << error;
        EXPECT_EQ(h.world().activeSceneName(), "Good");
        EXPECT_NE(h.world().FindByName("Keep"), nullptr);
    }
    // Twins nobody names are fine.
    h.LoadText(R"({"navigation": false, "objects": [{"name": "Twin"}, {"name": "Twin"}]})");
}

TEST(SceneData, ATemplateThatIncludesItselfIsALoadErrorNamingTheCycle) {
    RegisterProbes();
    // The templates named below are looked up under the fixtures folder, which the harness takes
    // as its assets folder.
    Harness h(GLINT_FIXTURES_DIR "/scene");
    // Entering the loop at A must print the whole chain, back to the name it began with. Entering
    // at B checks just that both names appear, leaving open where the printed chain starts.
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {"Self", {"cycle", "'Self' -> 'Self'"}},
        {"Loop A", {"cycle", "'Loop A' -> 'Loop B' -> 'Loop A'"}},
        {"Loop B", {"cycle", "'Loop A'", "'Loop B'"}},
    };
    for (const auto& [name, mentions] : cases) {
        std::string error;
        // The object has nothing but a template, so the load can fail only through what that
        // template includes.
        EXPECT_FALSE(h.world().LoadSceneFromText(
            "Bad", std::string(R"({"objects": [{"template": ")") + name + R"("}]})", &error));
        for (const std::string& m : mentions)
            EXPECT_NE(error.find(m), std::string::npos) << "'" << m << "' not in: " << error;
    }
    // A template that only names itself as what it makes (a spawner) is no cycle.
    h.LoadText(R"({"navigation": false, "objects": [{"name": "S", "template": "Spawner"}]})");
    // Asserted before use: an empty reference would make the Instantiate below say nothing about
    // cycles.
    Probe& spawner = h.Get<Probe>("S");
    ASSERT_TRUE(spawner.spawn);
    EXPECT_NE(h.world().Instantiate(spawner.spawn, {0, 0, 0}), nullptr);
}

TEST(SceneData, SharedValuesComeFromOneFile) {
    RegisterProbes();
    Harness h(GLINT_FIXTURES_DIR "/scene");
    // The shared value stands where a plain text would, and the field receives the text itself.
    // Two objects read it, so both must end up with the same words.
    h.LoadText(R"({"navigation": false, "objects": [
        {"name": "A", "components": [{"type": "Probe", "label": {"shared": "Greeting"}}]},
        {"name": "B", "components": [{"type": "Probe", "label": {"shared": "Greeting"}}]}]})");
    EXPECT_EQ(h.Get<Probe>("A").label, "hello from one place");
    EXPECT_EQ(h.Get<Probe>("B").label, "hello from one place");

    // Three ways to get it wrong: a name with no file behind it, a name that is really a path and
    // would lead out of the shared folder, and an extra key beside "shared".
    const std::pair<const char*, const char*> bad[] = {
        {R"({"shared": "Missing"})", "Missing.json"},
        {R"({"shared": "../scenes/x"})", "not a shared value's name"},
        {R"({"shared": "Greeting", "extra": 1})", "is written"},
    };
    for (auto [value, mention] : bad) {
        std::string error;
        EXPECT_FALSE(h.world().LoadSceneFromText(
            "Bad",
            std::string(
                R"({"objects": [{"name": "C", "components": [{"type": "Probe", "label": )") +
                value + "}]}]}",
            &error));
        // The message must name the field that asked for the value as well as what is wrong with
        // the reference, or the place to correct would be hard to find.
        EXPECT_NE(error.find("field 'label'"), std::string::npos) << error;
        EXPECT_NE(error.find(mention), std::string::npos) << error;
    }
}

// Scene and template files are read only when they are regular files of a sane size: a FIFO
// would stall the main loop at its load, a folder is no malformed JSON, and a huge file would
// take gigabytes while it is parsed.
TEST(SceneData, FilesThatAreNoRegularFilesOrTooLargeAreRefusedWithWhatTheyAre) {
    RegisterProbes();
    // Declared before the harness, so it is destroyed after it and the folder object outlives the
    // world that reads from it.
    TempDir assets("glint-odd-scenes");
    const fs::path scenes = assets.path() / "scenes", templates = assets.path() / "templates";
    fs::create_directories(scenes);
    fs::create_directories(templates);
    // Asserted, because without the pipe the case would test a missing file instead. Nobody writes
    // to it, so code that simply opened it for reading would block and the test would hang rather
    // than fail.
    ASSERT_EQ(::mkfifo((scenes / "Pipe.json").c_str(), 0644), 0);
    fs::create_directories(scenes / "Folder.json");
    std::ofstream(scenes / "Huge.json") << R"({"objects": []})";
    // One byte over the limit, the smallest size that must be refused. The file starts with a
    // valid scene and is filled up with zero bytes, so the expected message has to come from its
    // size, not from parsing it.
    fs::resize_file(scenes / "Huge.json", kMaxSceneFileBytes + 1);  // sparse: no disk taken
    ASSERT_EQ(::mkfifo((templates / "Piped.json").c_str(), 0644), 0);
    Harness h(assets.path().string());
    h.LoadText(R"({"navigation": false, "objects": [{"name": "Keep"}]})", "Good");
    // The sizes are written out as text: 16777216 is 16 * 1024 * 1024 and the file is one byte
    // more. Changing kMaxSceneFileBytes means changing this line too.
    const std::pair<std::string, std::string> cases[] = {
        {"Pipe", "Pipe.json: is a FIFO (named pipe), not a file"},
        {"Folder", "Folder.json: is a folder, not a file"},
        {"Huge", "Huge.json: is 16777217 bytes, more than any scene file may be (16777216"},
    };
    for (const auto& [scene, mention] : cases) {
        std::string error;
        EXPECT_FALSE(h.world().LoadSceneNow(scene, &error));
        EXPECT_NE(error.find(mention), std::string::npos) << error;
    }
    std::string error;
    // The scene text itself is well formed; the load fails when it reads the template, which shows
    // that template files go through the same check as scene files.
    EXPECT_FALSE(h.world().LoadSceneFromText(
        "Bad", R"({"navigation": false, "objects": [{"template": "Piped"}]})", &error));
    EXPECT_NE(error.find("Piped.json: is a FIFO (named pipe), not a file"), std::string::npos)
        << error;
    // Checked once, after the three scenes and the template have all failed.
    EXPECT_EQ(h.world().activeSceneName(), "Good");
}

// Runs on the harness's default assets instead of fixtures. The counts are lower bounds, so the
// scene can gain objects without breaking the test, but it must keep at least one of each tag.
TEST(SceneData, TheSandboxLoads) {
    Harness h;
    h.Load("Sandbox");
    EXPECT_EQ(h.world().activeSceneName(), "Sandbox");
    EXPECT_GE(h.world().FindAllWithTag("SpawnPoint").size(), 1u);
    EXPECT_GE(h.world().FindAllWithTag("Diamond").size(), 1u);
    EXPECT_GE(h.world().FindAllWithTag("Coin").size(), 1u);
}

}  // namespace
}  // namespace glint::test
