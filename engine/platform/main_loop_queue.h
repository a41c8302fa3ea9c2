#pragma once
// Work handed to the main thread: any thread posts a callback, the main loop runs the
// callbacks once a frame. (Completions of background work — store, network — come back this
// way, so game code only ever runs on the main thread.)
#include <functional>
#include <mutex>
#include <vector>

namespace glint {

class MainLoopQueue {
public:
    // Queues `callback` to run on the main thread at the next Drain. Safe from any thread.
    void Post(std::function<void()> callback);
    // Runs, on the calling thread and in the order they were posted, the callbacks posted
    // before this call. A callback posted while Drain runs (from a callback or another
    // thread) waits for the next Drain, so one Drain always ends. When a callback throws,
    // the ones after it stay queued for the next Drain and the exception goes on to the
    // caller.
    void Drain();
    // The number of callbacks waiting.
    std::size_t Pending() const;

private:
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> pending_;
};

}  // namespace glint
