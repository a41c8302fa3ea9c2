#include "engine/store/store_trace.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace glint {
namespace {

namespace fs = std::filesystem;

// The kill harness reads these lines back: one per write, in order, on the monotonic clock,
// key last so that it may hold spaces; the inner store gets every write.
TEST(TracedStore, WritesOneLinePerWriteInOrderBeforeTheInnerStoreGetsIt) {
    const fs::path path = fs::temp_directory_path() / ("glint-trace-" + std::to_string(::getpid()));
    std::string error;
    auto inner = std::make_unique<MemoryStore>();
    MemoryStore* memory = inner.get();
    {
        auto store = TracedStore::Open(std::move(inner), path.string(), &error);
        ASSERT_TRUE(store) << error;
        store->SetInt("Coins", 30);
        store->SetInt("Buy Speed", -2147483647 - 1);
        store->SetInt("Coins", 0);
        EXPECT_EQ(memory->GetInt("Buy Speed"), -2147483647 - 1);
        EXPECT_EQ(store->GetInt("Coins"), 0);
    }
    std::ifstream in(path);
    std::vector<std::tuple<long long, int, std::string>> lines;
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        long long ns;
        int value;
        std::string key;
        words >> ns >> value;
        std::getline(words >> std::ws, key);
        lines.emplace_back(ns, value, key);
    }
    fs::remove(path);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(std::get<2>(lines[1]), "Buy Speed");
    EXPECT_EQ(std::get<1>(lines[1]), -2147483647 - 1);
    EXPECT_EQ(std::get<1>(lines[2]), 0);
    EXPECT_LE(std::get<0>(lines[0]), std::get<0>(lines[1]));
    EXPECT_LE(std::get<0>(lines[1]), std::get<0>(lines[2]));
}

}  // namespace
}  // namespace glint
