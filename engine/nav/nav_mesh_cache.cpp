/*
 * Turns a scene's boxes and build settings into a 64-bit key and keeps built mesh data under it,
 * in a map and, with a folder set, in one file per key. A lookup tries memory first, then the
 * file, whose header, length and checksum must match before Detour gets the bytes; a good file is
 * also copied into memory. What is kept is raw tile data rather than live meshes, so every
 * successful lookup builds a fresh mesh for its caller.
 */
#include "engine/nav/nav_mesh_cache.h"

#include <DetourAlloc.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "engine/core/files.h"
#include "engine/core/log.h"

namespace glint::nav {

namespace {

constexpr char kMagic[8] = {'G', 'L', 'N', 'A', 'V', 'M', 'S', 'H'};
constexpr uint32_t kFormat = 1;

struct FileHeader {
    char magic[8];
    uint32_t format;
    uint32_t reserved;
    uint64_t key;
    uint64_t size;
    uint64_t checksum;
};

// The state carries over from call to call, so the order of feeding counts: the same boxes listed
// in another order give another key.
struct Fnv {
    uint64_t h = 1469598103934665603ull;
    void Bytes(const void* p, size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n; ++i) {
            h ^= b[i];
            h *= 1099511628211ull;
        }
    }
    // Hashes the bit pattern, so 0.0 and -0.0 give different keys though they compare equal.
    void Float(float f) { Bytes(&f, sizeof f); }
};

uint64_t Checksum(const unsigned char* data, size_t size) {
    Fnv f;
    f.Bytes(data, size);
    return f.h;
}

}  // namespace

uint64_t MeshKey(const std::vector<NavBox>& boxes, const NavBuildSettings& s) {
    Fnv f;
    const std::string stamp = MeshBuilderStamp();
    f.Bytes(stamp.data(), stamp.size());
    f.Bytes(&kFormat, sizeof kFormat);
    for (float v :
         {s.cellSize, s.cellHeight, s.agentHeight, s.agentRadius, s.agentMaxClimb, s.agentMaxSlope})
        f.Float(v);
    const uint64_t n = boxes.size();
    f.Bytes(&n, sizeof n);
    for (const NavBox& b : boxes) {
        for (int i = 0; i < 3; ++i) f.Float(b.center[i]);
        for (int i = 0; i < 3; ++i) f.Float(b.size[i]);
        for (int i = 0; i < 4; ++i) f.Float(b.rotation[i]);
        const unsigned char walkable = b.walkable ? 1 : 0;
        f.Bytes(&walkable, 1);
    }
    return f.h;
}

std::string MeshCache::FileFor(uint64_t key) const {
    char name[32];
    // Sixteen zero-padded hex digits and the extension make 24 characters, within the buffer's 32:
    // key 255 becomes 00000000000000ff.navmesh.
    std::snprintf(name, sizeof name, "%016llx.navmesh", static_cast<unsigned long long>(key));
    return (std::filesystem::path(folder_) / name).string();
}

NavMeshPtr MeshCache::FromData(const std::vector<unsigned char>& data) const {
    // The mesh owns (and frees) its own copy of the data.
    auto* copy = static_cast<unsigned char*>(dtAlloc(data.size(), DT_ALLOC_PERM));
    if (!copy) return nullptr;
    std::memcpy(copy, data.data(), data.size());
    NavMeshPtr mesh(dtAllocNavMesh());
    if (!mesh ||
        dtStatusFailed(mesh->init(copy, static_cast<int>(data.size()), DT_TILE_FREE_DATA))) {
        // Detour takes over the copy only when init succeeds, so after a failure it has to be
        // freed here.
        dtFree(copy);
        return nullptr;
    }
    return mesh;
}

NavMeshPtr MeshCache::Find(uint64_t key) {
    lastFound_ = 0;
    if (auto it = memory_.find(key); it != memory_.end()) {
        if (NavMeshPtr mesh = FromData(it->second)) {
            lastFound_ = 1;
            return mesh;
        }
    }
    if (folder_.empty()) return nullptr;
    const std::string path = FileFor(key);
    // Only a regular file is read: a FIFO put there would hold the scene's load for good.
    if (std::string why = NotARegularFile(path); !why.empty()) {
        LogWarning("nav", "ignoring " + path + ", which " + why + "; building anew");
        return nullptr;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) return nullptr;
    FileHeader h{};
    std::vector<unsigned char> data;
    // The size is checked to be under 64 MiB (64 << 20 = 67108864 bytes) before the buffer is
    // sized by it, so a corrupt header cannot ask for a huge allocation.
    bool sound = static_cast<bool>(in.read(reinterpret_cast<char*>(&h), sizeof h)) &&
                 std::memcmp(h.magic, kMagic, sizeof kMagic) == 0 && h.format == kFormat &&
                 h.key == key && h.size > 0 && h.size < (64u << 20);
    if (sound) {
        data.resize(static_cast<size_t>(h.size));
        // The file must also end right after the data: extra bytes get it refused even when the
        // checksum matches.
        sound = static_cast<bool>(in.read(reinterpret_cast<char*>(data.data()),
                                          static_cast<std::streamsize>(data.size()))) &&
                in.peek() == std::char_traits<char>::eof() &&
                Checksum(data.data(), data.size()) == h.checksum;
    }
    NavMeshPtr mesh = sound ? FromData(data) : nullptr;
    in.close();
    if (!mesh) {
        LogWarning("nav", "ignoring the damaged or foreign mesh file " + path + "; building anew");
        std::error_code ec;
        std::filesystem::remove(path, ec);
        return nullptr;
    }
    lastFound_ = 2;
    // The oldest entry by insertion goes first; being found again does not renew a mesh's place.
    if (memory_.size() >= kInMemory) {
        memory_.erase(order_.front());
        order_.pop_front();
    }
    // The key can still be in memory here, when its data was refused above; order_ then gets no
    // second entry, so it goes on listing each kept key once.
    if (memory_.emplace(key, std::move(data)).second) order_.push_back(key);
    return mesh;
}

void MeshCache::Keep(uint64_t key, const dtNavMesh& mesh) {
    const dtMeshTile* tile = mesh.getTile(0);
    // Only tile 0 is kept, which suits a mesh made as a single tile; without tile data nothing is
    // stored.
    if (!tile || !tile->data || tile->dataSize <= 0) return;
    std::vector<unsigned char> data(tile->data, tile->data + tile->dataSize);
    if (!folder_.empty()) {
        // Written whole beside its place, then moved there: a run that stops half-way leaves
        // no half file under the mesh's name.
        std::error_code ec;
        std::filesystem::create_directories(folder_, ec);
        const std::string path = FileFor(key);
        // The process id in the name keeps two processes saving the same mesh from writing into
        // one partial file.
        const std::string part = path + "." + std::to_string(getpid()) + ".part";
        FileHeader h{};
        std::memcpy(h.magic, kMagic, sizeof kMagic);
        h.format = kFormat;
        h.key = key;
        h.size = data.size();
        h.checksum = Checksum(data.data(), data.size());
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(&h), sizeof h);
        out.write(reinterpret_cast<const char*>(data.data()),
                  static_cast<std::streamsize>(data.size()));
        // Closing flushes the stream, so a write that fails only now, on a full disk for instance,
        // still shows in the test below.
        out.close();
        if (out)
            std::filesystem::rename(part, path, ec);
        else
            ec = std::make_error_code(std::errc::io_error);
        if (ec) {
            std::filesystem::remove(part, ec);
            LogInfo("nav", "could not keep the mesh in " + folder_);
        }
    }
    // A key already in memory keeps its data and its place in order_; only the file was written
    // anew.
    if (memory_.count(key)) return;
    if (memory_.size() >= kInMemory) {
        memory_.erase(order_.front());
        order_.pop_front();
    }
    memory_.emplace(key, std::move(data));
    order_.push_back(key);
}

}  // namespace glint::nav
