// The test programs' main: every process gets a temporary folder of its own, so tests run
// side by side (ctest --parallel, or the default and sanitizer builds at once) never share the
// fixed-name folders they make under ::testing::TempDir(), nor the games they start. The
// folder is removed when every test passed and kept, with its path printed, when one failed.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    std::error_code ec;
    const std::filesystem::path base = std::filesystem::temp_directory_path(ec);
    std::string pattern =
        ((ec ? std::filesystem::path("/tmp") : base) / "glint-tests-XXXXXX").string();
    const char* made = ::mkdtemp(pattern.data());
    if (made != nullptr) {
        // Read by ::testing::TempDir(), and by std::filesystem::temp_directory_path() here and
        // in the game processes that the tests start.
        ::setenv("TEST_TMPDIR", made, 1);
        ::setenv("TMPDIR", made, 1);
    }
    const int result = RUN_ALL_TESTS();
    if (made != nullptr) {
        if (result == 0) {
            std::filesystem::remove_all(made, ec);
        } else {
            std::fprintf(stderr, "the failed run's files are in %s\n", made);
        }
    }
    return result;
}
