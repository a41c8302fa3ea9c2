// The screens the layouts make: the assets hold exactly what the layouts make, and the tool's
// --check names every file that differs or is missing and changes nothing.
#include "tools/screens/screen_files.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "support/run_command.h"
#include "support/temp_dir.h"

namespace glint::test {
namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Runs the tool; its exit status, with what it printed.
int RunTool(const std::string& args, std::string& output) {
    test::CommandRun run = test::RunCommand("'" GLINT_SCREENS_BINARY "' " + args + " 2>&1");
    output = std::move(run.output);
    return run.exitCode();
}

TEST(ScreenFiles, TheAssetsHoldWhatTheLayoutsMake) {
    const std::vector<screens::File> files =
        screens::ScreenFiles(GLINT_LAYOUTS_DIR, GLINT_ASSETS_DIR);
    std::set<std::string> paths;
    for (const screens::File& f : files) {
        SCOPED_TRACE(f.path);
        paths.insert(f.path);
        EXPECT_EQ(Read(fs::path(GLINT_ASSETS_DIR) / f.path), f.text)
            << "run build/default/tools/glint_screens";
    }
    // Every screen of the game, each made once.
    EXPECT_EQ(paths.size(), files.size());
    for (const char* p :
         {"scenes/Main Menu.json", "scenes/Level Choose.json", "scenes/Shop.json",
          "scenes/Skins.json", "templates/Classic Level.json", "templates/Play Rig.json",
          "templates/Collect Diamonds Screen.json", "templates/One Diamond Screen.json",
          "templates/Catch Screen.json", "templates/Diamond Rain Screen.json",
          "templates/Jumpy Diamonds Screen.json"})
        EXPECT_TRUE(paths.count(p)) << p;
}

TEST(ScreenFiles, CheckNamesWhatDiffersAndChangesNothing) {
    TempDir dir("screen-files");
    const fs::path assets = dir.path() / "assets";
    fs::copy(GLINT_ASSETS_DIR, assets, fs::copy_options::recursive);
    std::string out;
    ASSERT_EQ(RunTool("--check --assets '" + assets.string() + "'", out), 0) << out;
    std::ofstream(assets / "scenes" / "Shop.json", std::ios::app) << " ";
    fs::remove(assets / "templates" / "Play Rig.json");
    EXPECT_EQ(RunTool("--check --assets '" + assets.string() + "'", out), 1);
    EXPECT_NE(out.find("Shop.json is not what the layouts make"), std::string::npos) << out;
    EXPECT_NE(out.find("Play Rig.json is not what the layouts make"), std::string::npos) << out;
    EXPECT_NE(out.find("2 file(s) differ"), std::string::npos) << out;
    EXPECT_FALSE(fs::exists(assets / "templates" / "Play Rig.json"));
    // Written, they check again.
    EXPECT_EQ(RunTool("--assets '" + assets.string() + "'", out), 0) << out;
    EXPECT_EQ(RunTool("--check --assets '" + assets.string() + "'", out), 0) << out;
    // A fault in a layout is named, and nothing is written.
    const fs::path layouts = dir.path() / "layouts";
    fs::create_directories(layouts);
    std::ofstream(layouts / "Bad.json")
        << R"({"file": "scenes/Bad.json", "content": {"name": "{x}"}})";
    EXPECT_EQ(
        RunTool("--assets '" + assets.string() + "' --layouts '" + layouts.string() + "'", out), 1);
    EXPECT_NE(out.find("Bad.json: content/name: in {x}: unknown name 'x'"), std::string::npos)
        << out;
    EXPECT_FALSE(fs::exists(assets / "scenes" / "Bad.json"));
}

}  // namespace
}  // namespace glint::test
