// The page address's query string as the game's command line.
#include "app/url_options.h"

#include <gtest/gtest.h>

#include <vector>

#include "app/options.h"

namespace glint {
namespace {

using Args = std::vector<std::string>;

TEST(UrlOptions, QueriesBecomeTheCommandLinesArguments) {
    struct Case {
        const char* query;
        Args arguments;
    };
    const Case cases[] = {
        {"", {}},
        {"?", {}},
        {"?scene=Level%201&seed=7&autoplay=1&ads=none",
         {"--scene=Level 1", "--seed=7", "--autoplay=1", "--ads=none"}},
        {"scene=Level+1", {"--scene=Level 1"}},               // form encoding, no leading ?
        {"&&verbose&", {"--verbose"}},                        // empty parts, a bare flag
        {"scene=", {"--scene="}},                             // an empty value stays a value
        {"scene=a%3Db%26c", {"--scene=a=b&c"}},               // escaped separators are text
        {"scene=%E2%9C%93%c3%a9", {"--scene=\u2713\u00e9"}},  // UTF-8, either case of hex
    };
    for (const auto& c : cases) {
        const QueryArguments r = ArgumentsFromQuery(c.query);
        EXPECT_EQ(r.error, "") << c.query;
        EXPECT_EQ(r.arguments, c.arguments) << c.query;
    }
}

TEST(UrlOptions, BrokenQueriesAndDesktopOptionsAreRefusedByName) {
    struct Case {
        const char* query;
        const char* mentions;
    };
    const Case cases[] = {
        {"?scene=Level%2", "%-escape"},
        {"?scene=%zz", "%-escape"},
        {"?scene=%", "%-escape"},
        {"?=7", "without a name"},
        {"?seed=7&dump-state=/tmp/x.json", "dump-state"},
        {"?headless", "headless"},
        {"?data-dir=/tmp", "data-dir"},
    };
    for (const auto& c : cases) {
        const QueryArguments r = ArgumentsFromQuery(c.query);
        EXPECT_NE(r.error.find(c.mentions), std::string::npos) << c.query << ": " << r.error;
    }
}

// The arguments go through the desktop's own parser: values, flags given as name=1 and its
// error messages all behave as on the command line.
TEST(UrlOptions, TheDesktopParserReadsThem) {
    auto parse = [](const char* query) {
        Args args = ArgumentsFromQuery(query).arguments;
        std::vector<const char*> argv = {"glint"};
        for (const auto& a : args) argv.push_back(a.c_str());
        return ParseOptions(static_cast<int>(argv.size()), argv.data());
    };
    const ParseResult ok = parse("?scene=Level%201&seed=7&verbose=1&network=carrier");
    ASSERT_TRUE(ok.options) << ok.message;
    EXPECT_EQ(ok.options->scene, "Level 1");
    EXPECT_EQ(ok.options->seed, 7u);
    EXPECT_TRUE(ok.options->seedGiven);
    EXPECT_TRUE(ok.options->verbose);
    EXPECT_EQ(ok.options->network, Reachability::ReachableViaCarrierDataNetwork);
    EXPECT_FALSE(parse("?verbose=0").options->verbose);

    const ParseResult bad = parse("?network=wifi");
    EXPECT_FALSE(bad.options);
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_NE(bad.message.find("--network"), std::string::npos) << bad.message;
    EXPECT_FALSE(parse("?bogus=1").options);
}

}  // namespace
}  // namespace glint
