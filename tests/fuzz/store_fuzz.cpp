// Fuzz body of the store's damaged-file path: whatever bytes are found as progress.db (and
// its log), opening gives a usable store or none, and a file moved aside is the file as found.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "engine/store/sqlite_store.h"
#include "fuzz/fuzz_targets.h"

namespace glint::fuzz {
namespace {

namespace fs = std::filesystem;

void WriteFile(const fs::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

int Store(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    constexpr std::string_view kMarker = "\n--wal--\n";
    const size_t split = input.find(kMarker);
    const std::string_view db = input.substr(0, split);

    const fs::path dir = fs::path(ScratchDir()) / "store";
    std::error_code ec;
    fs::remove_all(dir, ec);
    fs::create_directories(dir);
    const fs::path file = dir / SqliteStore::kFileName;
    WriteFile(file, db);
    if (split != std::string_view::npos) {
        WriteFile(file.string() + "-wal", input.substr(split + kMarker.size()));
    }

    std::string message;
    {
        auto store = SqliteStore::Open(dir, &message);
        if (store) {
            store->All();
            store->GetInt("Coins");
            store->SetInt("Coins", 7);
            if (store->GetInt("Coins") != 7) __builtin_trap();
        } else if (message.empty()) {
            __builtin_trap();  // no store and nothing said
        }
    }
    // A file moved aside is kept exactly as it was found.
    for (const auto& entry : fs::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        if (name.find(".damaged-") == std::string::npos) continue;
        if (name.ends_with("-shm")) continue;  // SQLite's index of the log, rebuilt at will
        const bool log = name.ends_with("-wal");
        if (log && split == std::string_view::npos) continue;
        const std::string_view was = log ? input.substr(split + kMarker.size()) : db;
        if (ReadFile(entry.path()) != was) __builtin_trap();
    }
    return 0;
}

}  // namespace glint::fuzz
