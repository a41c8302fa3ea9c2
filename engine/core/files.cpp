/*
 * Reads a whole regular file into a string within a byte limit, or says why it cannot.
 * ReadRegularFile checks the path, opens it and checks the open descriptor again, because the path
 * may name something else by then. It reads to the end of the file, whatever size was reported,
 * and sets *text only on success.
 */
#include "engine/core/files.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace glint {

std::string FileKindName(mode_t mode) {
    if (S_ISREG(mode)) return "a regular file";
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a FIFO (named pipe)";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    // Reached only with a mode from lstat; the stat and fstat used below follow links.
    if (S_ISLNK(mode)) return "a symbolic link";
    return "not a regular file";
}

std::string NotARegularFile(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode)) return {};
    return "is " + FileKindName(st.st_mode) + ", not a file";
}

bool ReadRegularFile(const std::string& path, size_t maxBytes, const std::string& what,
                     std::string* text, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = path + ": " + why;
        return false;
    };
    // Looked at before it is opened: opening a device can do things of its own.
    if (std::string why = NotARegularFile(path); !why.empty()) return fail(why);
    // Non-blocking, so that a FIFO put there after the look cannot stall the open either.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return fail("cannot read " + what + " (" + std::strerror(errno) + ")");
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const std::string kind = FileKindName(st.st_mode);
        ::close(fd);
        return fail("is " + kind + ", not a file");
    }
    const auto size = static_cast<unsigned long long>(st.st_size);
    if (size > maxBytes) {
        ::close(fd);
        return fail("is " + std::to_string(size) + " bytes, more than any " + what + " may be (" +
                    std::to_string(maxBytes) + " bytes)");
    }
    std::string out;
    out.resize(static_cast<size_t>(size));
    size_t got = 0;
    while (true) {
        if (got == out.size()) {
            // The file may have grown since fstat: read on, up to the limit and one byte more.
            if (out.size() > maxBytes) break;
            // With a limit of 100 and a 100-byte file the buffer grows to 101. A read that fills
            // the extra byte shows the file is too big, and the size test above then ends the
            // loop.
            out.resize(std::min(maxBytes + 1, out.size() + 65536));
        }
        const ssize_t n = ::read(fd, out.data() + got, out.size() - got);
        if (n < 0) {
            // A signal came before any data was read, so nothing is lost by trying again.
            if (errno == EINTR) continue;
            // Saved first, because close may overwrite errno.
            const int err = errno;
            ::close(fd);
            return fail("cannot read " + what + " (" + std::strerror(err) + ")");
        }
        if (n == 0) break;
        got += static_cast<size_t>(n);
    }
    ::close(fd);
    // Cuts off the unread part of the buffer, left when the file shrank or the last growth was not
    // filled.
    out.resize(got);
    if (got > maxBytes)
        return fail("is more than " + std::to_string(maxBytes) + " bytes, more than any " + what +
                    " may be");
    if (text) *text = std::move(out);
    return true;
}

}  // namespace glint
