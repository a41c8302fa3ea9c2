/*
 * Keeps integers in a map, with each method holding the mutex for its whole body.
 */
#include "engine/core/settings_store.h"

namespace glint {

int MemoryStore::GetInt(std::string_view key) {
    std::lock_guard lock(mutex_);
    // Using find adds no entry for a missing key, so Contains stays false after reading it.
    auto it = values_.find(key);
    return it == values_.end() ? 0 : it->second;
}

void MemoryStore::SetInt(std::string_view key, int value) {
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    if (it == values_.end()) {
        values_.emplace(std::string(key), value);
    } else {
        it->second = value;
    }
}

bool MemoryStore::Contains(std::string_view key) {
    std::lock_guard lock(mutex_);
    return values_.find(key) != values_.end();
}

std::vector<std::pair<std::string, int>> MemoryStore::All() {
    std::lock_guard lock(mutex_);
    // The copy is made in key order before the lock is released.
    return {values_.begin(), values_.end()};
}

}  // namespace glint
