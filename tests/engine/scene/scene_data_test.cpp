// Scene data errors name the file, the object and the field, and a scene that fails leaves
// the running scene as it was.
#include <gtest/gtest.h>

#include "probe.h"
#include "support/harness.h"

namespace glint::test {
namespace {

TEST(SceneData, ErrorsNameTheFileObjectAndFieldAndNothingHalfLoadedRuns) {
    RegisterProbes();
    Harness h;
    h.LoadText(
        R"({"navigation": false, "objects": [{"name": "Keep", "components": [{"type": "Probe"}]}]})",
        "Good");
    struct Case {
        const char* json;
        std::vector<std::string> mentions;
    };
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
        {R"({"navigation": {"cellSize": -1}, "objects": []})", {"Bad", "cellSize"}},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(h.world().LoadSceneFromText("Bad", c.json, &error)) << c.json;
        for (const std::string& m : c.mentions)
            EXPECT_NE(error.find(m), std::string::npos) << "'" << m << "' not in: " << error;
        EXPECT_EQ(h.world().activeSceneName(), "Good");
        EXPECT_NE(h.world().FindByName("Keep"), nullptr);
    }
    std::string error;
    EXPECT_FALSE(h.world().LoadSceneNow("No Such Scene", &error));
    EXPECT_NE(error.find("unknown scene 'No Such Scene'"), std::string::npos);
}

TEST(SceneData, SharedValuesComeFromOneFile) {
    RegisterProbes();
    Harness h(GLINT_FIXTURES_DIR "/scene");
    h.LoadText(R"({"navigation": false, "objects": [
        {"name": "A", "components": [{"type": "Probe", "label": {"shared": "Greeting"}}]},
        {"name": "B", "components": [{"type": "Probe", "label": {"shared": "Greeting"}}]}]})");
    EXPECT_EQ(h.Get<Probe>("A").label, "hello from one place");
    EXPECT_EQ(h.Get<Probe>("B").label, "hello from one place");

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
        EXPECT_NE(error.find("field 'label'"), std::string::npos) << error;
        EXPECT_NE(error.find(mention), std::string::npos) << error;
    }
}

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
