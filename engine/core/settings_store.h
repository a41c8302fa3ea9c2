#pragma once
// The persistent integer settings store: the only state that survives a restart.
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace glint {

class SettingsStore {
public:
    virtual ~SettingsStore() = default;
    // The stored integer, or 0 when the key was never written.
    virtual int GetInt(std::string_view key) = 0;
    // Stores the value under the key at once; it survives a restart. Safe from any thread.
    virtual void SetInt(std::string_view key, int value) = 0;
    // Whether the key was ever written (a key written as 0 is there; GetInt cannot tell).
    // This default looks through All(); stores override it with a direct look-up.
    virtual bool Contains(std::string_view key) {
        for (const auto& [k, v] : All())
            if (k == key) return true;
        return false;
    }
    // Every stored key with its value, sorted by key (for state dumps and tools).
    virtual std::vector<std::pair<std::string, int>> All() = 0;
    // Called by the main loop at moments when a longer pause is harmless (scene loads):
    // the place for housekeeping such as flushing a write-ahead log.
    virtual void AtSafePoint() {}
};

// A store that lives in memory only (tools and tests that must not touch the disk, and the
// fallback when no store can be opened). Safe from any thread, like every store.
class MemoryStore final : public SettingsStore {
public:
    int GetInt(std::string_view key) override;
    void SetInt(std::string_view key, int value) override;
    bool Contains(std::string_view key) override;
    std::vector<std::pair<std::string, int>> All() override;

private:
    std::mutex mutex_;
    std::map<std::string, int, std::less<>> values_;
};

}  // namespace glint
