#pragma once
// Delayed steps as C++20 coroutines.
//
//   Task Door::Close() {
//       co_await wait(0.5f);     // seconds of scaled game time
//       ...
//       co_await next_frame();
//   }
//   start_task(Close());
//
// A Task is started by a component (Component::start_task) and owned by it. It runs at once up
// to its first co_await; afterwards the TaskScheduler resumes it in frame step 6 (after the frame
// updates). Rules:
//  - A wait of s seconds, begun at scaled time t, ends on the first frame after the current one
//    whose scaled time is >= t + s. Time scale 0 therefore freezes it. next_frame() ends in the
//    next frame whatever the time scale.
//  - A task never resumes in the frame in which it suspended.
//  - Ready tasks resume in the order they became ready (earlier end time first; ties in the
//    order the waits began).
//  - A task ends when it returns, when its component is destroyed or its object deactivated, or
//    when stopped; its frame is freed then, never while it runs.
// With the "tasks" trace on, each task logs "[trace] tasks start #N <Type> on '<object>'", then
// "end #N" when it returns or "stop #N" when it is ended early.
// Exceptions must not escape a task (game logic does not throw); one that does terminates.

#include <coroutine>
#include <cstdint>
#include <vector>

namespace fr {

class Component;
class World;
class TaskScheduler;

using TaskId = std::uint64_t;

struct TaskPromise;

class Task {
  public:
    using promise_type = TaskPromise;
    using Handle = std::coroutine_handle<TaskPromise>;

    explicit Task(Handle h) : handle_(h) {}
    Task(Task&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
    Task& operator=(Task&& o) noexcept;
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task();

    /// Gives up ownership (the scheduler takes it).
    Handle release() {
        Handle h = handle_;
        handle_ = {};
        return h;
    }

  private:
    Handle handle_;
};

enum class WaitKind : std::uint8_t { none, seconds, frame };

struct TaskPromise {
    WaitKind wait_kind = WaitKind::none;
    double resume_at = 0;          // scaled time at which a seconds-wait ends
    std::uint64_t wait_frame = 0;  // frame in which the wait began
    std::uint64_t wait_seq = 0;    // order in which waits began
    TaskScheduler* scheduler = nullptr;

    Task get_return_object() { return Task(Task::Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();

    /// Coroutine frames come from a per-thread pool of size classes: a delayed step started in
    /// play (after a match, at a checkpoint) reuses the frame of one that ended.
    static void* operator new(std::size_t size);
    static void operator delete(void* frame, std::size_t size) noexcept;
    /// Fills this thread's pool with a few frames of every pooled size (once per thread).
    static void reserve_frames();
};

/// Awaitable returned by Component::wait.
struct WaitSeconds {
    TaskScheduler* scheduler;
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle h) const;
    void await_resume() const noexcept {}
};

/// Awaitable returned by Component::next_frame.
struct NextFrame {
    TaskScheduler* scheduler;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle h) const;
    void await_resume() const noexcept {}
};

/// The world's list of running tasks. Owned by World; components reach it through start_task.
class TaskScheduler {
  public:
    /// Room for the delayed steps of a busy level from the start.
    explicit TaskScheduler(World& world) : world_(world) {
        entries_.reserve(64);
        ready_.reserve(64);
    }
    ~TaskScheduler();
    TaskScheduler(const TaskScheduler&) = delete;
    TaskScheduler& operator=(const TaskScheduler&) = delete;

    TaskId start(Component& owner, Task task);
    void stop(TaskId id);
    /// Ends every task of this owner (destroyed or deactivated component).
    void stop_owner(const Component& owner);
    /// Frame step 6: resumes every task whose wait has ended.
    void resume_ready();
    std::size_t running_count() const;
    /// Frees every task without resuming it (world teardown).
    void clear();

    // Used by the awaitables.
    void begin_seconds_wait(TaskPromise& p, double seconds);
    void begin_frame_wait(TaskPromise& p);

  private:
    struct Entry {
        Task::Handle handle;
        Component* owner;
        TaskId id;
        bool running = false;
        bool stopped = false;
    };
    void resume(std::size_t index);
    void compact();

    World& world_;
    std::vector<Entry> entries_;
    std::vector<std::size_t> ready_;  // reused each frame: no allocation in steady state
    TaskId next_id_ = 1;
    std::uint64_t next_seq_ = 1;
    bool dirty_ = false;
};

}  // namespace fr
