#pragma once
// What every window test starts with: they run the real game under xvfb-run, and skip without it.
#include <gtest/gtest.h>

#include <cstdlib>

namespace glint::test {

inline bool HaveXvfb() { return std::system("command -v xvfb-run >/dev/null 2>&1") == 0; }

// The fixture of the window tests: without xvfb-run they skip, saying how to get it.
class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!HaveXvfb())
            GTEST_SKIP() << "xvfb-run is not installed (tools/install-deps.sh --with-test-tools)";
    }
};

}  // namespace glint::test
