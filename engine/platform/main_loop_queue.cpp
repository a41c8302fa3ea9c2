/*
 * Hands callbacks from posting threads to the thread that drains them. Drain swaps the whole list
 * out under the mutex and runs it unlocked, so a callback can call Post or Pending without
 * deadlock.
 */
#include "engine/platform/main_loop_queue.h"

#include <iterator>
#include <utility>

namespace glint {

void MainLoopQueue::Post(std::function<void()> callback) {
    if (!callback) return;
    std::lock_guard lock(mutex_);
    pending_.push_back(std::move(callback));
}

void MainLoopQueue::Drain() {
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard lock(mutex_);
        if (pending_.empty()) return;
        batch.swap(pending_);
    }
    std::size_t next = 0;
    try {
        for (; next < batch.size(); ++next) batch[next]();
    } catch (...) {
        // Put what did not run back in front of anything posted meanwhile.
        std::lock_guard lock(mutex_);
        // The + 1 drops the callback that threw: if index 2 of 5 throws, 3 and 4 go back.
        pending_.insert(pending_.begin(), std::make_move_iterator(batch.begin() + next + 1),
                        std::make_move_iterator(batch.end()));
        throw;
    }
}

std::size_t MainLoopQueue::Pending() const {
    std::lock_guard lock(mutex_);
    return pending_.size();
}

}  // namespace glint
