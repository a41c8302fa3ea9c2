#include "engine/store/store_trace.h"

#include <errno.h>
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <cstring>

namespace glint {

std::unique_ptr<TracedStore> TracedStore::Open(std::unique_ptr<SettingsStore> inner,
                                               const std::string& path, std::string* error) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) {
        *error = "cannot write the store trace " + path + ": " + std::strerror(errno);
        return nullptr;
    }
    return std::unique_ptr<TracedStore>(new TracedStore(std::move(inner), fd));
}

TracedStore::~TracedStore() {
    inner_.reset();  // the inner store commits what is queued before the trace closes
    ::close(fd_);
}

void TracedStore::SetInt(std::string_view key, int value) {
    std::lock_guard lock(mutex_);
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const long long ns = static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
    std::string line = std::to_string(ns) + ' ' + std::to_string(value) + ' ';
    line.append(key);
    line += '\n';
    // One write call per line, so a kill never leaves half a line behind a whole one.
    for (size_t done = 0; done < line.size();) {
        ssize_t n = ::write(fd_, line.data() + done, line.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;  // a full disk loses trace lines, never the write itself
        done += static_cast<size_t>(n);
    }
    inner_->SetInt(key, value);
}

}  // namespace glint
