/*
 * Spells names as hexadecimal file names and stores byte blocks behind a 16-byte header: an 8-byte
 * tag, then the payload length. Writer and reader share that layout, so changing one means
 * changing the other. The reader checks file size, tag and length before it allocates, and fills
 * the caller's vector only once the whole payload is in.
 */
#include "engine/core/kept_files.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <system_error>

namespace glint {
namespace {

constexpr char kTag[8] = {'G', 'L', 'K', 'E', 'P', 'T', '0', '1'};
constexpr size_t kHeader = sizeof kTag + sizeof(uint64_t);

}  // namespace

std::string KeptFileName(std::string_view prefix, std::string_view name, std::string_view suffix) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out(prefix);
    for (const char c : name) {
        // Plain char may be signed, and a byte such as 0xE9 would then shift to a negative index.
        // 'A' (0x41) becomes "41".
        const auto byte = static_cast<unsigned char>(c);
        out += kHex[byte >> 4];
        out += kHex[byte & 15];
    }
    out += suffix;
    return out;
}

bool ReadKeptFile(const std::filesystem::path& path, size_t expectBytes, std::vector<char>* bytes) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return false;
    const uintmax_t size = std::filesystem::file_size(path, error);
    if (error || size < kHeader) return false;
    std::ifstream in(path, std::ios::binary);
    char header[kHeader];
    if (!in.read(header, kHeader) || std::memcmp(header, kTag, sizeof kTag) != 0) return false;
    uint64_t length = 0;
    std::memcpy(&length, header + sizeof kTag, sizeof length);
    // The earlier size test keeps this subtraction from wrapping. A 20-byte file must declare
    // exactly 4.
    if (length != size - kHeader) return false;
    if (expectBytes != kAnyLength && length != expectBytes) return false;
    std::vector<char> payload(static_cast<size_t>(length));
    if (length > 0 && !in.read(payload.data(), static_cast<std::streamsize>(length))) return false;
    *bytes = std::move(payload);
    return true;
}

bool WriteKeptFile(const std::filesystem::path& path, const void* data, size_t size) {
    std::filesystem::path temporary = path;
    temporary += ".new";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        const uint64_t length = size;
        char header[kHeader];
        std::memcpy(header, kTag, sizeof kTag);
        std::memcpy(header + sizeof kTag, &length, sizeof length);
        out.write(header, kHeader);
        if (size > 0) out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
        // Closing flushes the buffer, so a late write failure shows in the check below, before the
        // rename replaces the old file.
        out.close();
        if (!out) {
            std::error_code ignored;
            std::filesystem::remove(temporary, ignored);
            return false;
        }
    }
    std::error_code error;
    std::filesystem::rename(temporary, path, error);
    if (!error) return true;
    std::filesystem::remove(temporary, error);
    return false;
}

}  // namespace glint
