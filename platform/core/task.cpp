/*
 * Runs components' delayed steps as coroutines. start() takes over a task's frame and runs it up
 * to its first wait; each wait stamps the promise with a due time, the current frame and a
 * sequence number, and resume_ready() later picks out the due tasks, orders them by those stamps
 * and resumes them. Entries whose frame is gone stay in the list as empty slots until compact(),
 * because running code refers to entries by index. The frames themselves come from a free list
 * kept per thread.
 */
#include "platform/core/task.hpp"

#include <algorithm>
#include <cassert>
#include <exception>

#include "platform/core/log.hpp"
#include "platform/core/trace.hpp"
#include "platform/core/world.hpp"

namespace fr {

Task& Task::operator=(Task&& o) noexcept {
    // Without this check, self-assignment would destroy the frame it is meant to keep.
    if (this != &o) {
        if (handle_) handle_.destroy();
        handle_ = o.handle_;
        o.handle_ = {};
    }
    return *this;
}

Task::~Task() {
    if (handle_) handle_.destroy();
}

namespace {
/// Free coroutine frames by size class (multiples of k_frame_step bytes up to k_largest_pooled);
/// larger frames go straight to the heap. Free frames are chained through their first bytes.
struct FramePool {
    static constexpr std::size_t k_frame_step = 64;
    static constexpr std::size_t k_largest_pooled = 2048;
    static constexpr std::size_t k_classes = k_largest_pooled / k_frame_step;
    static constexpr std::size_t k_kept_per_class = 64;
    struct FreeFrame {
        FreeFrame* next;
    };
    FreeFrame* heads[k_classes] = {};
    std::size_t counts[k_classes] = {};
    bool closed = false;  // the thread is ending: frames freed after this go to the heap
    bool reserved = false;
    // reserve_frames(): frames up to 1 KiB, four of each size (about 34 KiB in all).
    static constexpr std::size_t k_reserved_classes = 1024 / k_frame_step;
    static constexpr std::size_t k_reserved_per_class = 4;

    // Rounds up to a whole step: 1 to 64 bytes give class 0, 65 gives 1, 2048 gives 31. Size 0
    // would wrap below zero, so callers rule it out first.
    static std::size_t class_of(std::size_t size) { return (size + k_frame_step - 1) / k_frame_step - 1; }
    ~FramePool() {
        for (FreeFrame*& head : heads)
            while (head) {
                FreeFrame* next = head->next;
                ::operator delete(head);
                head = next;
            }
        closed = true;
    }
};
thread_local FramePool frame_pool;
}  // namespace

void* TaskPromise::operator new(std::size_t size) {
    if (size == 0 || size > FramePool::k_largest_pooled) return ::operator new(size);
    FramePool& pool = frame_pool;
    const std::size_t c = FramePool::class_of(size);
    if (FramePool::FreeFrame* f = pool.heads[c]) {
        pool.heads[c] = f->next;
        --pool.counts[c];
        return f;
    }
    // Allocates the full class size, not the requested one, so that the block can later serve any
    // request of its class: 100 bytes take a 128-byte block.
    return ::operator new((c + 1) * FramePool::k_frame_step);
}

// The size leads to the same class that operator new used, so a block returns to the list of its
// own size. A class that already keeps 64 free blocks gives further ones back to the heap.
void TaskPromise::operator delete(void* frame, std::size_t size) noexcept {
    if (!frame) return;
    FramePool& pool = frame_pool;
    if (size == 0 || size > FramePool::k_largest_pooled || pool.closed) {
        ::operator delete(frame);
        return;
    }
    const std::size_t c = FramePool::class_of(size);
    if (pool.counts[c] >= FramePool::k_kept_per_class) {
        ::operator delete(frame);
        return;
    }
    auto* f = static_cast<FramePool::FreeFrame*>(frame);
    f->next = pool.heads[c];
    pool.heads[c] = f;
    ++pool.counts[c];
}

// Fills only the calling thread's pool, once. Blocks already free count towards the four of each
// size.
void TaskPromise::reserve_frames() {
    FramePool& pool = frame_pool;
    if (pool.closed || pool.reserved) return;
    pool.reserved = true;
    for (std::size_t c = 0; c < FramePool::k_reserved_classes; ++c)
        while (pool.counts[c] < FramePool::k_reserved_per_class) {
            auto* f = static_cast<FramePool::FreeFrame*>(::operator new((c + 1) * FramePool::k_frame_step));
            f->next = pool.heads[c];
            pool.heads[c] = f;
            ++pool.counts[c];
        }
}

void TaskPromise::unhandled_exception() {
    log::error("an exception escaped a delayed step; game logic must not throw");
    std::terminate();
}

void WaitSeconds::await_suspend(Task::Handle h) const {
    scheduler->begin_seconds_wait(h.promise(), seconds);
}
void NextFrame::await_suspend(Task::Handle h) const {
    scheduler->begin_frame_wait(h.promise());
}

TaskScheduler::~TaskScheduler() {
    clear();
}

void TaskScheduler::clear() {
    for (auto& e : entries_)
        if (e.handle) e.handle.destroy();
    entries_.clear();
}

void TaskScheduler::begin_seconds_wait(TaskPromise& p, double seconds) {
    p.wait_kind = WaitKind::seconds;
    p.resume_at = world_.time().time_precise() + seconds;
    p.wait_frame = world_.time().frame_count();
    p.wait_seq = next_seq_++;
}

void TaskScheduler::begin_frame_wait(TaskPromise& p) {
    p.wait_kind = WaitKind::frame;
    // A frame wait counts as due from the moment it began, which places it among the timed waits:
    // begun at 2.0, it resumes after one due at 1.99 and before one due at 2.01.
    p.resume_at = world_.time().time_precise();
    p.wait_frame = world_.time().frame_count();
    p.wait_seq = next_seq_++;
}

// An empty task gives 0 and leaves no entry. Otherwise the task has already run to its first wait,
// or to its end, when the id is returned.
TaskId TaskScheduler::start(Component& owner, Task task) {
    Task::Handle h = task.release();
    if (!h) return 0;
    h.promise().scheduler = this;
    TaskId id = next_id_++;
    if (trace::enabled("tasks"))
        trace::emit("tasks", "start #" + std::to_string(id) + " " + owner.type_name() + " on '" +
                                 owner.object().name() + "'");
    entries_.push_back({h, &owner, id});
    resume(entries_.size() - 1);
    return id;
}

void TaskScheduler::resume(std::size_t index) {
    entries_[index].running = true;
    entries_[index].handle.promise().wait_kind = WaitKind::none;
    // The handle is copied out because the task may start others while it runs, and push_back can
    // then move the entries.
    Task::Handle h = entries_[index].handle;
    h.resume();
    // The vector may have grown while the task ran; look the entry up again by index.
    Entry& e = entries_[index];
    e.running = false;
    // A task that was stopped during its own run is destroyed only here, once control has come
    // back from it.
    if (h.done() || e.stopped) {
        if (trace::enabled("tasks"))
            trace::emit("tasks", (h.done() ? "end #" : "stop #") + std::to_string(e.id));
        h.destroy();
        e.handle = {};
        dirty_ = true;
    }
}

void TaskScheduler::stop(TaskId id) {
    for (auto& e : entries_) {
        if (e.id != id || !e.handle) continue;
        e.stopped = true;
        // A running coroutine must not be destroyed, so it is only marked, and resume() destroys
        // it when it next suspends or ends. A waiting one goes at once.
        if (!e.running) {
            if (trace::enabled("tasks")) trace::emit("tasks", "stop #" + std::to_string(e.id));
            e.handle.destroy();
            e.handle = {};
            dirty_ = true;
        }
    }
}

void TaskScheduler::stop_owner(const Component& owner) {
    for (auto& e : entries_) {
        if (e.owner != &owner || !e.handle) continue;
        e.stopped = true;
        if (!e.running) {
            if (trace::enabled("tasks")) trace::emit("tasks", "stop #" + std::to_string(e.id));
            e.handle.destroy();
            e.handle = {};
            dirty_ = true;
        }
    }
}

void TaskScheduler::resume_ready() {
    const std::uint64_t frame = world_.time().frame_count();
    const double now = world_.time().time_precise();
    // Collects indices before resuming anything, so tasks started during this pass are not picked
    // up by it.
    ready_.clear();
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const Entry& e = entries_[i];
        if (!e.handle || e.stopped || e.running) continue;
        const TaskPromise& p = e.handle.promise();
        // A wait begun in frame 10 resumes in frame 11 at the earliest, even one of zero seconds.
        if (p.wait_frame >= frame) continue;  // never in the frame it suspended
        bool ready =
            p.wait_kind == WaitKind::frame || (p.wait_kind == WaitKind::seconds && now >= p.resume_at);
        if (ready) ready_.push_back(i);
    }
    std::sort(ready_.begin(), ready_.end(), [&](std::size_t a, std::size_t b) {
        const TaskPromise& pa = entries_[a].handle.promise();
        const TaskPromise& pb = entries_[b].handle.promise();
        if (pa.resume_at != pb.resume_at) return pa.resume_at < pb.resume_at;
        // Equal due times resume in the order the waits began; std::sort alone would not keep that
        // order.
        return pa.wait_seq < pb.wait_seq;
    });
    for (std::size_t index : ready_) {
        Entry& e = entries_[index];
        if (!e.handle || e.stopped) continue;  // stopped by a task resumed before it
        resume(index);
    }
    // Erasing shifts indices, so it waits until the ready list has been worked through.
    compact();
}

void TaskScheduler::compact() {
    if (!dirty_) return;
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.handle; }),
                   entries_.end());
    dirty_ = false;
}

std::size_t TaskScheduler::running_count() const {
    std::size_t n = 0;
    for (const auto& e : entries_)
        if (e.handle) ++n;
    return n;
}

}  // namespace fr
