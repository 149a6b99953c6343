/*
 * Keeps at most one request per living object in a flat list. A sweep after the tasks hands due
 * objects to the world and closes the gaps in place, keeping the list's capacity.
 */
#include "platform/core/delayed_destruction.hpp"

#include <algorithm>

namespace fr {

void DelayedDestruction::destroy_after(SceneObject& object, float seconds) {
    const double due = world_.time().time_precise() + std::max(0.0f, seconds);
    for (Request& r : requests_)
        if (r.object.get() == &object) {
            // Only the due time moves; the first request's frame stays and still decides the
            // earliest sweep that may act.
            r.due = std::min(r.due, due);
            return;
        }
    requests_.push_back({Ref<SceneObject>(&object), due, world_.time().frame_count()});
}

std::size_t DelayedDestruction::pending() const {
    return static_cast<std::size_t>(std::count_if(
        requests_.begin(), requests_.end(), [](const Request& r) { return r.object.get() != nullptr; }));
}

double DelayedDestruction::due_time(const SceneObject& object) const {
    for (const Request& r : requests_)
        if (r.object.get() == &object) return r.due;
    return -1;
}

void DelayedDestruction::after_tasks(World& world) {
    if (requests_.empty()) return;
    const double now = world.time().time_precise();
    const std::uint64_t frame = world.time().frame_count();
    // Destroying only queues, so the list cannot change under this loop.
    auto gone = std::remove_if(requests_.begin(), requests_.end(), [&](Request& r) {
        SceneObject* o = r.object.get();
        if (!o || o->destroy_pending()) return true;
        // A zero-second request made in frame 10 survives that frame's sweep, since 10 >= 10, and
        // is carried out in frame 11.
        if (r.frame >= frame || now < r.due) return false;
        world.destroy(*o);
        return true;
    });
    requests_.erase(gone, requests_.end());
}

}  // namespace fr
