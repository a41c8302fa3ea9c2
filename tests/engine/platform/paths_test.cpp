/*
 * Checks which folder DefaultDataDir picks for combinations of XDG_DATA_HOME and HOME, each set
 * through a ScopedEnv that restores the old value afterwards.
 */
#include "engine/platform/paths.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <string>

namespace glint {
namespace {

// Sets or clears an environment variable for one scope, then puts the old value back.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // Copied into a string because changing the variable may invalidate the pointer getenv
        // returned.
        if (const char* old = ::getenv(name)) old_ = old;
        // Null unsets the variable while "" sets it to empty, so the table can test both.
        if (value) {
            ::setenv(name, value, 1);
        } else {
            ::unsetenv(name);
        }
    }
    ~ScopedEnv() {
        if (old_) {
            ::setenv(name_, old_->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }

private:
    // Kept as a pointer, so the name must outlive this object; string literals do.
    const char* name_;
    // Empty when the variable was not set, which the destructor restores by unsetting it.
    std::optional<std::string> old_;
};

TEST(DefaultDataDir, FollowsXdgThenHomeThenCurrentFolder) {
    struct Case {
        const char* xdg;
        const char* home;
        const char* expected;
    };
    const Case cases[] = {
        {"/data/xdg", "/home/pat", "/data/xdg/glint"},
        {nullptr, "/home/pat", "/home/pat/.local/share/glint"},
        {"", "/home/pat", "/home/pat/.local/share/glint"},
        {"relative/xdg", "/home/pat", "/home/pat/.local/share/glint"},  // relative: ignored
        {"/data/xdg", nullptr, "/data/xdg/glint"},
        {nullptr, nullptr, "./glint-data"},
        {nullptr, "", "./glint-data"},
        {"", "not/absolute", "./glint-data"},
    };
    for (const auto& c : cases) {
        ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
        ScopedEnv home("HOME", c.home);
        EXPECT_EQ(DefaultDataDir().string(), c.expected)
            << "XDG_DATA_HOME=" << (c.xdg ? c.xdg : "(unset)")
            << " HOME=" << (c.home ? c.home : "(unset)");
    }
}

}  // namespace
}  // namespace glint
