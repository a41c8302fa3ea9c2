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
        {"scene=Level+1", {"--scene=Level 1"}},                      // form encoding, no leading ?
        {"&&verbose&", {"--verbose"}},                               // empty parts, a bare flag
        {"scene=", {"--scene="}},                                    // an empty value stays a value
        {"scene=a%3Db%26c", {"--scene=a=b&c"}},                      // escaped separators are text
        {"scene=%E2%9C%93%c3%a9", {"--scene=\u2713\u00e9"}},         // UTF-8, either case of hex
        {"?SCENE=Sandbox&Seed=7", {"--scene=Sandbox", "--seed=7"}},  // names in any case
    };
    for (const auto& c : cases) {
        const QueryArguments r = ArgumentsFromQuery(c.query);
        EXPECT_EQ(r.error, "") << c.query;
        EXPECT_EQ(r.arguments, c.arguments) << c.query;
        EXPECT_TRUE(r.ignored.empty()) << c.query;
    }
}

// What link trackers and social apps add to a shared link is left out and named once; the
// game's own options around it still count.
TEST(UrlOptions, NamesThatAreNoOptionAreLeftOutAndNamedInOneWarning) {
    const QueryArguments r = ArgumentsFromQuery(
        "?fbclid=IwAR3x-y_Z&scene=Sandbox&utm_source=news&utm_medium=social&gclid&seed=7");
    EXPECT_EQ(r.error, "");
    EXPECT_EQ(r.arguments, (Args{"--scene=Sandbox", "--seed=7"}));
    EXPECT_EQ(r.ignored, (Args{"fbclid", "utm_source", "utm_medium", "gclid"}));
    EXPECT_EQ(IgnoredNamesWarning(r.ignored).find('\n'), std::string::npos);
    EXPECT_NE(IgnoredNamesWarning(r.ignored).find("fbclid, utm_source, utm_medium, gclid"),
              std::string::npos);
    EXPECT_EQ(IgnoredNamesWarning({}), "");

    // A long address stays a short warning.
    std::string flood;
    for (int i = 0; i < 5000; ++i)
        flood += "&tracker" + std::to_string(i) + "=" + std::string(20, 'x');
    flood += "&" + std::string(100000, 'n') + "=1";
    const QueryArguments many = ArgumentsFromQuery(flood);
    EXPECT_EQ(many.ignored.size(), 5001u);
    EXPECT_LT(IgnoredNamesWarning(many.ignored).size(), 400u);
    EXPECT_NE(IgnoredNamesWarning(many.ignored).find("4995 more"), std::string::npos);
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
        {"?store-trace=x", "store-trace"},
        {"?Dump-State=x", "dump-state"},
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
    EXPECT_FALSE(parse("?SCENE").options);   // a known option without its value is refused
    EXPECT_TRUE(parse("?bogus=1").options);  // an unknown name is left out
}

// The page's own option: the cap of the drawing buffer's pixels per CSS pixel.
TEST(UrlOptions, PixelRatioCapsTheBufferAndRefusesWhatIsNoRatio) {
    EXPECT_EQ(ArgumentsFromQuery("?scene=Sandbox").pixelRatio, kDefaultPixelRatio);
    const QueryArguments r = ArgumentsFromQuery("?pixel-ratio=2.625&scene=Sandbox");
    EXPECT_EQ(r.error, "");
    EXPECT_EQ(r.pixelRatio, 2.625);
    EXPECT_EQ(r.arguments, (Args{"--scene=Sandbox"}));  // not one of the command line's
    EXPECT_EQ(ArgumentsFromQuery("?Pixel-Ratio=1").pixelRatio, 1.0);
    for (const char* bad : {"", "0", "0.1", "9", "-1", "1e1", "nan", "inf", "2x", "0x2"}) {
        const QueryArguments b = ArgumentsFromQuery(std::string("?pixel-ratio=") + bad);
        EXPECT_NE(b.error.find("pixel-ratio"), std::string::npos) << bad;
    }
    EXPECT_NE(PageHelp().find("pixel-ratio=R"), std::string::npos);
}

// The page's help lists what the page takes, in the address's form, and no desktop option.
TEST(UrlOptions, HelpListsThePagesOptionsOnly) {
    const QueryArguments r = ArgumentsFromQuery("?help&scene=Sandbox");
    EXPECT_TRUE(r.help);
    EXPECT_EQ(r.error, "");
    const std::string help = PageHelp();
    for (const char* shown : {"scene=", "seed=", "autoplay", "ads=", "seconds="})
        EXPECT_NE(help.find(shown), std::string::npos) << shown << " in\n" << help;
    for (const char* hidden : {"headless", "dump-state", "store-trace", "width", "--"})
        EXPECT_EQ(help.find(hidden), std::string::npos) << hidden << " in\n" << help;
}

}  // namespace
}  // namespace glint
