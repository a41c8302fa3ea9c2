// Pictures kept in a folder (how the browser build skips drawing them on a later visit): what
// is read back is byte for byte what the game's art code draws, a kept cell is read in place
// of drawing it again, and a damaged or foreign file is never taken for a good one.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/kept_files.h"
#include "engine/render/pictures.h"
#include "game/art/art.h"
#include "tests/support/temp_dir.h"

namespace glint {
namespace {

namespace fs = std::filesystem;

class KeptArt : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterGameArt();
        KeepPicturesIn(dir.path(), [this] { ++kept; });
    }
    void TearDown() override { KeepPicturesIn({}, {}); }
    fs::path PictureFile(const std::string& name, int size) const {
        return dir.path() / KeptFileName("picture-" + std::to_string(size) + "-", name, ".rgba");
    }

    test::TempDir dir{"glint-kept-art"};
    int kept = 0;
};

// A cell drawn into the left half of a buffer two cells wide, as the atlas lays cells out;
// the right half must stay untouched.
struct StridedCell {
    explicit StridedCell(int size) : size(size), px(static_cast<size_t>(size) * size * 8, 7) {}
    uint8_t* at() { return px.data(); }
    int stride() const { return size * 8; }
    int size;
    std::vector<uint8_t> px;
};

TEST_F(KeptArt, EveryPictureKeptAndReadBackIsTheDrawnCell) {
    constexpr int kSize = 40;  // the path is the same at any size; small keeps the test fast
    const KeptPictureCounts counts = KeptPictures();
    const auto names = PictureNames();
    ASSERT_FALSE(names.empty());
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        StridedCell drawn(kSize), first(kSize), again(kSize);
        ASSERT_TRUE(RasterisePicture(name, kSize, drawn.at(), drawn.stride()));
        ASSERT_TRUE(RasteriseKeptPicture(name, kSize, first.at(), first.stride()));
        ASSERT_TRUE(fs::exists(PictureFile(name, kSize)));
        ASSERT_TRUE(RasteriseKeptPicture(name, kSize, again.at(), again.stride()));
        EXPECT_EQ(first.px, drawn.px);
        EXPECT_EQ(again.px, drawn.px);
    }
    EXPECT_EQ(kept, static_cast<int>(names.size())) << "each cell is written once, then read";
    EXPECT_EQ(KeptPictures().drawn - counts.drawn, static_cast<int>(names.size()));
    EXPECT_EQ(KeptPictures().read - counts.read, static_cast<int>(names.size()));
}

std::atomic<int> painted = 0;  // pixels of "kept probe" painted

TEST_F(KeptArt, AKeptCellIsReadInPlaceOfDrawingAndTheFolderIsPerSize) {
    RegisterPicture("kept probe", [](paint::PictureCanvas& c) {
        ++painted;
        c.Paint(paint::Circle(c.p(), {0.0f, 0.0f}, 0.5f), paint::Rgb(0x3366cc));
    });
    StridedCell first(16), again(16);
    RasteriseKeptPicture("kept probe", 16, first.at(), first.stride());
    ASSERT_GT(painted, 0);
    painted = 0;
    RasteriseKeptPicture("kept probe", 16, again.at(), again.stride());
    EXPECT_EQ(painted, 0) << "the kept cell was drawn again";
    EXPECT_EQ(again.px, first.px);
    StridedCell larger(24);
    RasteriseKeptPicture("kept probe", 24, larger.at(), larger.stride());
    EXPECT_GT(painted, 0) << "another size is another cell";

    // The placeholder of an unknown name is drawn, never kept.
    StridedCell unknown(16);
    EXPECT_FALSE(RasteriseKeptPicture("no such picture", 16, unknown.at(), unknown.stride()));
    EXPECT_FALSE(fs::exists(PictureFile("no such picture", 16)));
    EXPECT_EQ(kept, 2);
}

TEST_F(KeptArt, DamagedOrForeignKeptFilesAreDrawnAnewAndKeptAgain) {
    const std::string name = "diamond";
    constexpr int kSize = 24;
    StridedCell drawn(kSize);
    RasterisePicture(name, kSize, drawn.at(), drawn.stride());
    const fs::path file = PictureFile(name, kSize);
    std::vector<char> good;
    {
        StridedCell cell(kSize);
        RasteriseKeptPicture(name, kSize, cell.at(), cell.stride());
        ASSERT_TRUE(ReadKeptFile(file, kAnyLength, &good));
    }
    std::vector<uint8_t> black(good.size(), 0);
    struct Case {
        const char* what;
        std::function<void()> damage;
    };
    const std::vector<Case> cases = {
        {"cut short", [&] { fs::resize_file(file, fs::file_size(file) / 2); }},
        {"empty", [&] { std::ofstream(file, std::ios::trunc); }},
        {"longer than it says",
         [&] {
             std::ofstream(file, std::ios::binary | std::ios::app).write("0123456789abcdef", 16);
         }},
        {"not a kept file",
         [&] {
             std::ofstream(file, std::ios::binary | std::ios::trunc)
                 .write(good.data(), static_cast<std::streamsize>(good.size()));
         }},
        {"a cell of another size",
         [&] { ASSERT_TRUE(WriteKeptFile(file, black.data(), black.size() / 4)); }},
        {"a folder in its place",
         [&] {
             fs::remove(file);
             fs::create_directories(file / "inside");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.damage();
        const int before = kept;
        StridedCell cell(kSize);
        ASSERT_TRUE(RasteriseKeptPicture(name, kSize, cell.at(), cell.stride()));
        EXPECT_EQ(cell.px, drawn.px);
        if (fs::is_directory(file)) {
            fs::remove_all(file);  // nothing can be kept over a folder: drawn, not kept
            EXPECT_EQ(kept, before);
        } else {
            EXPECT_EQ(kept, before + 1);
            std::vector<char> again;
            ASSERT_TRUE(ReadKeptFile(file, kAnyLength, &again));
            EXPECT_EQ(again, good);
        }
    }
}

TEST(KeptFiles, NamesAreSafeInAFolderWhateverTheNameHolds) {
    EXPECT_EQ(KeptFileName("p-", "ab", ".x"), "p-6162.x");
    EXPECT_EQ(KeptFileName("p-", "../../etc/passwd", ""), "p-2e2e2f2e2e2f6574632f706173737764");
    EXPECT_EQ(KeptFileName("", std::string("\0\xff", 2), ""), "00ff");
}

}  // namespace
}  // namespace glint
