#pragma once
// Files of things the program can make again but would rather not make on every start (the
// browser build keeps the pictures it drew this way between visits of one
// build). A kept file holds a small header (a tag and the payload's length) before its bytes,
// so a short, damaged or foreign file is never taken for a good one: the caller makes the
// thing anew and keeps it again.
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace glint {

// A file name for `name` that is safe in any folder whatever `name` holds: `prefix`, then the
// name's bytes in hexadecimal, then `suffix`.
std::string KeptFileName(std::string_view prefix, std::string_view name, std::string_view suffix);

// Reads the payload of the kept file `path` into *bytes. False (and *bytes untouched) when
// there is no such file, it is not one this code wrote, or its payload is not `expectBytes`
// long (any length when `expectBytes` is kAnyLength).
inline constexpr size_t kAnyLength = static_cast<size_t>(-1);
bool ReadKeptFile(const std::filesystem::path& path, size_t expectBytes, std::vector<char>* bytes);

// Writes `size` bytes at `data` as the kept file `path` (through a temporary file renamed over
// it, so a reader never sees half of one). False when it cannot be written.
bool WriteKeptFile(const std::filesystem::path& path, const void* data, size_t size);

}  // namespace glint
