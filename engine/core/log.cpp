/*
 * Sends log lines through one mutex-guarded writer, so lines from different threads stay whole;
 * the verbose flag is atomic and is read without that lock.
 */
#include "engine/core/log.h"

#include <atomic>
#include <cstdio>
#include <mutex>
#include <string>

namespace glint {

namespace {
std::atomic<bool> gVerbose{false};
std::mutex gLogMutex;

void Write(const char* level, std::string_view module, std::string_view message) {
    std::lock_guard lock(gLogMutex);
    // The views need not end in a zero byte, so each is printed by its length.
    std::fprintf(stderr, "glint[%.*s] %s%.*s\n", static_cast<int>(module.size()), module.data(),
                 level, static_cast<int>(message.size()), message.data());
}
}  // namespace

void LogInfo(std::string_view module, std::string_view message) {
    if (gVerbose) Write("", module, message);
}
void LogWarning(std::string_view module, std::string_view message) {
    Write("warning: ", module, message);
}
void LogError(std::string_view module, std::string_view message) {
    Write("error: ", module, message);
}
void SetVerboseLogging(bool on) { gVerbose = on; }

}  // namespace glint
