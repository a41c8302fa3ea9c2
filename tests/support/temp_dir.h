#pragma once
// A folder of its own (for a test or a benchmark), removed with everything in it afterwards.
// Header-only, so the benchmarks use it as well as the tests.
#include <unistd.h>

#include <filesystem>
#include <random>
#include <string>
#include <system_error>

namespace glint::test {

class TempDir {
public:
    // Under `root` (default: the system's temporary folder), named after `prefix`.
    explicit TempDir(const std::string& prefix = "glint-test",
                     const std::filesystem::path& root = std::filesystem::temp_directory_path()) {
        std::random_device rd;
        path_ = root / (prefix + "-" + std::to_string(::getpid()) + "-" + std::to_string(rd()));
        std::filesystem::create_directories(path_);
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace glint::test
