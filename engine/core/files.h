#pragma once
// Reading the game's own files (scenes, templates, shared values) safely: only a regular file
// is opened, so a FIFO cannot block the main loop and a folder is not read as a broken file,
// and a file larger than the caller's limit is refused before it is read into memory.
#include <sys/types.h>

#include <cstddef>
#include <string>

namespace glint {

// What a file of this mode is, for messages: "a regular file", "a folder", "a FIFO (named
// pipe)", "a socket", "a character device", "a block device", "a symbolic link".
std::string FileKindName(mode_t mode);

// Why `path` is no regular file (following symbolic links), e.g. "is a FIFO (named pipe), not
// a file"; empty when it is one or when nothing is there (the caller's open then says why).
std::string NotARegularFile(const std::string& path);

// Reads the whole regular file `path` of at most `maxBytes` bytes into *text. On failure
// returns false with *error naming the path and what is wrong: it cannot be read, it is not
// a regular file (what it is), or it is larger than the limit (both sizes). `what` names the
// file for the message ("scene file").
bool ReadRegularFile(const std::string& path, size_t maxBytes, const std::string& what,
                     std::string* text, std::string* error);

}  // namespace glint
