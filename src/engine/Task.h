#pragma once
// Timed sequences as C++20 coroutines. A component starts one with startSequence(); its first step
// runs at once, and every co_await hands control back to the frame loop:
//
//     qe::Task OnResumeGame() {
//         co_await wait(1.0f);          // seconds of game time (stands still at time scale 0)
//         navigation->PushPanel(GameState::MainMenu);
//     }
//
// A sequence ends for good when its component's object is hidden or destroyed, after the step in
// progress (the code up to the next co_await always runs to completion).
#include <coroutine>
#include <cstdint>
#include <exception>
#include <utility>

namespace qe {

class World;

enum class WaitKind { None, Seconds, NextFrame, EndOfFrame };

class Task {
public:
    struct promise_type {
        WaitKind waitKind = WaitKind::None;
        double waitUntil = 0;    // game time at which a Seconds wait is over
        uint64_t waitFrame = 0;  // frame number at which the wait began
        std::exception_ptr error;

        Task get_return_object() { return Task(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Task() = default;
    explicit Task(Handle h) : m_handle(h) {}
    Task(Task&& o) noexcept : m_handle(std::exchange(o.m_handle, {})) {}
    Task& operator=(Task&& o) noexcept {
        if (this != &o) {
            reset();
            m_handle = std::exchange(o.m_handle, {});
        }
        return *this;
    }
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task() { reset(); }

    bool valid() const { return bool(m_handle); }
    bool done() const { return !m_handle || m_handle.done(); }
    Handle handle() const { return m_handle; }
    void reset() {
        if (m_handle) m_handle.destroy();
        m_handle = {};
    }

private:
    Handle m_handle;
};

// Awaitables. They are made by Component::wait(), nextFrame() and endOfFrame(), which know the world.
struct WaitSeconds {
    double until;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle h) const noexcept {
        h.promise().waitKind = WaitKind::Seconds;
        h.promise().waitUntil = until;
    }
    void await_resume() const noexcept {}
};

struct WaitNextFrame {
    uint64_t frame;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle h) const noexcept {
        h.promise().waitKind = WaitKind::NextFrame;
        h.promise().waitFrame = frame;
    }
    void await_resume() const noexcept {}
};

struct WaitEndOfFrame {
    uint64_t frame;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle h) const noexcept {
        h.promise().waitKind = WaitKind::EndOfFrame;
        h.promise().waitFrame = frame;
    }
    void await_resume() const noexcept {}
};

}  // namespace qe
