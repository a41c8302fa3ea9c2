#pragma once
// Runs a shell command line to its end and keeps what it printed (add " 2>&1" to the command
// for its errors too). Header-only, for the tests that run the real binaries.
#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace glint::test {

struct CommandRun {
    int status = -1;  // as pclose gives it
    std::string output;
    // The exit code, or -1 when the command did not exit by itself (a signal ended it).
    int exitCode() const { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }
    bool ok() const { return exitCode() == 0; }
};

inline CommandRun RunCommand(const std::string& command) {
    CommandRun r;
    FILE* p = popen(command.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    while (size_t n = fread(buf, 1, sizeof buf, p)) r.output.append(buf, n);
    r.status = pclose(p);
    return r;
}

}  // namespace glint::test
