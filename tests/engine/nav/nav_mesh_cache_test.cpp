// Navigation meshes are built once per scene content and kept: a later run reads the mesh
// from its file, a changed scene or setting builds anew, and a damaged or foreign file is
// ignored and replaced.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "engine/nav/recast_nav.h"
#include "support/temp_dir.h"

namespace glint::test {
namespace {

NavBox Box(glm::vec3 c, glm::vec3 size, bool walkable) {
    NavBox b;
    b.center = c;
    b.size = size;
    b.walkable = walkable;
    return b;
}

std::vector<NavBox> Room() {
    return {Box({0, -0.5f, 0}, {20, 1, 20}, true), Box({0, 1, 0}, {4, 2, 2}, false)};
}

class NavMeshCacheTest : public ::testing::Test {
protected:
    // A fresh navigation system (a later run) on the same folder; where its mesh came from.
    int Prepare(const std::vector<NavBox>& boxes, const NavBuildSettings& settings = {}) {
        RecastNavOptions o;
        o.meshCacheDir = dir_.path().string();
        nav_ = std::make_unique<RecastNav>(o);
        std::string error;
        EXPECT_TRUE(nav_->Build("room", boxes, settings, error)) << error;
        // Whatever its source, the mesh is the room's: the block is cut out of the floor.
        EXPECT_GE(std::abs(nav_->SnapToSurface({0.3f, 0, 0.2f}).z), 1.2f);
        return nav_->LastMeshSource();
    }
    std::vector<std::filesystem::path> Files() const {
        std::vector<std::filesystem::path> out;
        for (auto& e : std::filesystem::directory_iterator(dir_.path())) out.push_back(e.path());
        return out;
    }
    TempDir dir_{"glint-navmesh"};
    std::unique_ptr<RecastNav> nav_;
};

constexpr int kBuilt = 0, kFromMemory = 1, kFromFile = 2;

TEST_F(NavMeshCacheTest, AMeshIsBuiltOnceAndReadBackUntilTheSceneOrASettingChanges) {
    EXPECT_EQ(Prepare(Room()), kBuilt);
    EXPECT_EQ(Files().size(), 1u);
    EXPECT_EQ(Prepare(Room()), kFromFile);
    std::string error;
    ASSERT_TRUE(nav_->Build("room", Room(), {}, error));
    EXPECT_EQ(nav_->LastMeshSource(), kFromMemory);  // the same run loads it again

    std::vector<NavBox> moved = Room();
    moved[1].center.x += 0.01f;
    EXPECT_EQ(Prepare(moved), kBuilt);
    NavBuildSettings finer;
    finer.cellSize = 0.25f;
    EXPECT_EQ(Prepare(Room(), finer), kBuilt);
    EXPECT_EQ(Files().size(), 3u);
}

TEST_F(NavMeshCacheTest, ADamagedOrForeignFileIsIgnoredAndReplaced) {
    ASSERT_EQ(Prepare(Room()), kBuilt);
    const std::filesystem::path file = Files().at(0);
    const auto size = std::filesystem::file_size(file);
    std::vector<NavBox> other = Room();
    other[1].size.x = 6.0f;
    ASSERT_EQ(Prepare(other), kBuilt);
    std::filesystem::path otherFile;
    for (auto& f : Files())
        if (f != file) otherFile = f;

    struct Damage {
        const char* what;
        std::function<void()> apply;
    };
    const std::vector<Damage> damages = {
        {"a flipped byte in the mesh data",
         [&] {
             std::fstream f(file, std::ios::binary | std::ios::in | std::ios::out);
             f.seekp(static_cast<std::streamoff>(size - 40));
             f.put('\x5a');
         }},
        {"cut short", [&] { std::filesystem::resize_file(file, size / 2); }},
        {"not a mesh file at all", [&] { std::ofstream(file, std::ios::trunc) << "hello"; }},
        {"another scene's mesh under its name",
         [&] {
             std::filesystem::copy_file(otherFile, file,
                                        std::filesystem::copy_options::overwrite_existing);
         }},
    };
    for (const Damage& d : damages) {
        d.apply();
        EXPECT_EQ(Prepare(Room()), kBuilt) << d.what;
        EXPECT_EQ(Prepare(Room()), kFromFile) << d.what << ": the file was written anew";
    }
}

}  // namespace
}  // namespace glint::test
