#pragma once
// A store that writes down every write it is asked for before passing it on: the log that
// the kill-at-every-write harness (tests/reliability/) compares a killed run's record
// against. `glint --store-trace FILE` puts one in front of the game's store.
//
// Each SetInt appends one line to FILE with a single write(2), before the write reaches the
// inner store:
//   NANOSECONDS VALUE KEY
// NANOSECONDS is CLOCK_MONOTONIC (the same clock for every process on the machine), KEY is
// the rest of the line. Lines are in the order the inner store received the writes, from
// whatever threads they came. A line is in the kernel's hands once write(2) returns, so a
// killed process leaves every line it wrote; the last one may be a write the store never got.
#include <memory>
#include <mutex>
#include <string>

#include "engine/core/settings_store.h"

namespace glint {

class TracedStore final : public SettingsStore {
public:
    // Creates or truncates `path`. On failure returns nullptr and sets *error.
    static std::unique_ptr<TracedStore> Open(std::unique_ptr<SettingsStore> inner,
                                             const std::string& path, std::string* error);
    ~TracedStore() override;

    int GetInt(std::string_view key) override { return inner_->GetInt(key); }
    void SetInt(std::string_view key, int value) override;
    bool Contains(std::string_view key) override { return inner_->Contains(key); }
    std::vector<std::pair<std::string, int>> All() override { return inner_->All(); }
    void AtSafePoint() override { inner_->AtSafePoint(); }

    SettingsStore& inner() { return *inner_; }

private:
    TracedStore(std::unique_ptr<SettingsStore> inner, int fd) : inner_(std::move(inner)), fd_(fd) {}

    std::unique_ptr<SettingsStore> inner_;
    int fd_;
    std::mutex mutex_;  // one line at a time, in the order the inner store sees the writes
};

}  // namespace glint
