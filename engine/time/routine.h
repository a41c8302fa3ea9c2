#pragma once
// Timed routines: straight-line code with waits in seconds of game time.
//
//   Routine Door::OpenSlowly() {
//       Play("Opening");
//       co_await WaitSeconds(1.5f);   // game time: a pause (time scale 0) stretches it
//       Play("Open");
//   }
//
// A routine is started by name through its class's binding table (Component::StartRoutine);
// the world's scheduler owns the coroutine frame, runs it at once up to its first wait, then
// resumes it in the frame step for routines once the wait has passed. Stopping it, or the end
// of the owning component, destroys the frame at once, while the component still exists (a
// routine that stops itself, or ends its own component, loses its frame as it next suspends:
// a frame is never destroyed while it runs). So a routine's locals may use their component in
// their destructors.
#include <coroutine>
#include <exception>
#include <utility>

namespace glint {

class Routine {
public:
    struct promise_type {
        float waitSeconds = 0.0f;  // set by the awaiter at each suspension
        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() { std::terminate(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            Destroy();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Destroy(); }

    bool Done() const { return !h_ || h_.done(); }
    // Runs the routine up to its next wait; returns the wait in seconds.
    float Resume() {
        if (!h_) return 0.0f;
        h_.resume();
        return h_.done() ? 0.0f : h_.promise().waitSeconds;
    }

private:
    void Destroy() {
        if (Handle h = std::exchange(h_, {})) h.destroy();
    }
    Handle h_;
};

// co_await WaitSeconds(s): resumes at the first routine step at which s seconds of game time
// have passed since the wait began; never in the same frame step (a wait of 0 is one frame).
struct WaitSeconds {
    explicit WaitSeconds(float s) : seconds(s) {}
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) const noexcept {
        h.promise().waitSeconds = seconds;
    }
    void await_resume() const noexcept {}
};

}  // namespace glint
