// Every input the fuzzers have crashed on is kept in tests/fuzz/regressions/TARGET/ and runs
// here through the same body, in the normal and the sanitizer builds. A body that crashes
// takes the test binary down; one that returns has handled its input.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "fuzz/fuzz_targets.h"
#include "support/harness.h"

namespace glint::fuzz {
namespace {

namespace fs = std::filesystem;
using Body = int (*)(const uint8_t*, size_t);

const std::map<std::string, Body>& Bodies() {
    static const std::map<std::string, Body> bodies = {
        {"scene_file", SceneFile}, {"scene_object", SceneObject},
        {"script", Script},        {"options", Options},
        {"store", Store},          {"ad_events", AdEvents},
    };
    return bodies;
}

TEST(FuzzRegressions, EveryKeptInputIsHandled) {
    test::RegisterAllComponents();
    const fs::path root = GLINT_FUZZ_REGRESSIONS_DIR;
    int ran = 0;
    for (const auto& dir : fs::directory_iterator(root)) {
        if (!dir.is_directory()) continue;
        const std::string target = dir.path().filename().string();
        auto body = Bodies().find(target);
        ASSERT_NE(body, Bodies().end()) << "no fuzz target named " << target;
        for (const auto& file : fs::directory_iterator(dir.path())) {
            if (file.path().extension() == ".md") continue;  // notes on what each input was
            std::ifstream in(file.path(), std::ios::binary);
            const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                             std::istreambuf_iterator<char>()};
            SCOPED_TRACE(file.path().string());
            EXPECT_EQ(body->second(bytes.data(), bytes.size()), 0);
            ++ran;
        }
    }
    EXPECT_GT(ran, 0) << "no kept inputs under " << root;
}

}  // namespace
}  // namespace glint::fuzz
