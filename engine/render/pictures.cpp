/*
 * Holds a process-wide table of named painter functions and turns one into pixels by calling it
 * once for each inner pixel of a cell. The kept route wraps the plain one: it tries a file for the
 * name and size first, and on a miss it draws, fills the caller's rows and writes the file.
 * Painters must be registered before their cells are drawn, or the placeholder goes in their
 * place.
 */
#include "engine/render/pictures.h"

#include <cstring>
#include <mutex>

#include "engine/core/kept_files.h"

namespace glint {

using namespace paint;

namespace {

// names[i] belongs to painters[i], so the two vectors must grow together.
struct Library {
    std::vector<std::string> names;
    std::vector<PicturePainter> painters;
};

// Built on the first call, so a static initialiser elsewhere can already register pictures.
Library& Pictures() {
    static Library library;
    return library;
}

struct Keep {
    std::filesystem::path dir;
    std::function<void()> kept;
    KeptPictureCounts counts;
};

Keep& Kept() {
    static Keep keep;
    return keep;
}

// The pointer leads into the painters vector, so a later registration may leave it dangling.
const PicturePainter* Find(std::string_view name) {
    const Library& lib = Pictures();
    for (size_t i = 0; i < lib.names.size(); ++i)
        if (lib.names[i] == name) return &lib.painters[i];
    return nullptr;
}

void Placeholder(PictureCanvas& c) {
    const P p = c.p();
    c.Paint(Box(p, {0.0f, 0.0f}, {0.78f, 0.78f}, 0.18f), Rgb(0x8e99a8));
    c.Paint(Box(p, {0.0f, 0.0f}, {0.64f, 0.64f}, 0.1f), Rgb(0xd5dbe3));
    c.Paint(Circle(p, {0.0f, 0.0f}, 0.14f), Rgb(0x8e99a8));
}

}  // namespace

void RegisterPicture(const std::string& name, PicturePainter painter) {
    Library& lib = Pictures();
    for (size_t i = 0; i < lib.names.size(); ++i)
        if (lib.names[i] == name) {
            // Replacing in place keeps the name's position in PictureNames.
            lib.painters[i] = std::move(painter);
            return;
        }
    lib.names.push_back(name);
    lib.painters.push_back(std::move(painter));
}

const std::vector<std::string>& PictureNames() { return Pictures().names; }

bool IsKnownPicture(std::string_view name) { return Find(name) != nullptr; }

bool RasterisePicture(std::string_view name, int size, uint8_t* rgba, int strideBytes) {
    if (size <= 0 || !rgba) return false;
    const PicturePainter* painter = Find(name);
    // A cell is 2 units wide, so at size 4 a pixel measures 0.5.
    const float pixel = 2.0f / static_cast<float>(size);
    for (int y = 0; y < size; ++y) {
        uint8_t* row = rgba + static_cast<ptrdiff_t>(y) * strideBytes;
        for (int x = 0; x < size; ++x) {
            uint8_t* out = row + x * 4;
            // At size 1 or 2 every pixel is margin and the cell comes out empty.
            if (x == 0 || y == 0 || x == size - 1 || y == size - 1) {
                // The margin stays clear so that neighbours in an atlas never bleed in.
                out[0] = out[1] = out[2] = out[3] = 0;
                continue;
            }
            // Row 0 is the top, so y is flipped: at size 4, pixel (1, 1) has its centre at (-0.25,
            // 0.25).
            const P p((static_cast<float>(x) + 0.5f) * pixel - 1.0f,
                      1.0f - (static_cast<float>(y) + 0.5f) * pixel);
            PictureCanvas c(p, pixel);
            if (painter) {
                (*painter)(c);
            } else {
                Placeholder(c);
            }
            c.Store(out);
        }
    }
    return painter != nullptr;
}

void KeepPicturesIn(std::filesystem::path dir, std::function<void()> kept) {
    Keep& keep = Kept();
    keep.dir = std::move(dir);
    keep.kept = std::move(kept);
}

bool RasteriseKeptPicture(std::string_view name, int size, uint8_t* rgba, int strideBytes) {
    Keep& keep = Kept();
    // These cases go to RasterisePicture, which rejects bad arguments and returns false for an
    // unknown name.
    if (keep.dir.empty() || size <= 0 || !rgba || !IsKnownPicture(name))
        return RasterisePicture(name, size, rgba, strideBytes);
    const size_t row = static_cast<size_t>(size) * 4;
    const std::filesystem::path file =
        keep.dir / KeptFileName("picture-" + std::to_string(size) + "-", name, ".rgba");
    std::vector<char> cell;
    if (ReadKeptFile(file, row * static_cast<size_t>(size), &cell)) {
        for (int y = 0; y < size; ++y)
            std::memcpy(rgba + static_cast<ptrdiff_t>(y) * strideBytes,
                        cell.data() + static_cast<size_t>(y) * row, row);
        ++keep.counts.read;
        return true;
    }
    // Drawn without gaps, as the file holds it; the caller's strideBytes may be wider than a row.
    cell.resize(row * static_cast<size_t>(size));
    auto* packed = reinterpret_cast<uint8_t*>(cell.data());
    RasterisePicture(name, size, packed, static_cast<int>(row));
    for (int y = 0; y < size; ++y)
        std::memcpy(rgba + static_cast<ptrdiff_t>(y) * strideBytes,
                    packed + static_cast<size_t>(y) * row, row);
    ++keep.counts.drawn;
    // A failed write only skips the callback: the caller's pixels are already filled.
    if (WriteKeptFile(file, cell.data(), cell.size()) && keep.kept) keep.kept();
    return true;
}

KeptPictureCounts KeptPictures() { return Kept().counts; }

}  // namespace glint
