#include "game/props/detection_zone.hpp"

#include "platform/core/scene_object.hpp"

namespace fr::game {

namespace {

/// Whether a listed collider still takes part: it exists, runs, and its object is active.
bool still_inside(const Ref<physics::Collider>& c) {
    return c && c->enabled() && c->object().active_in_hierarchy();
}

}  // namespace

void DetectionZone::describe(TypeInfo<DetectionZone>& t) {
    t.field("onFirstEnter", &DetectionZone::onFirstEnter);
    t.field("onLastExit", &DetectionZone::onLastExit);
    t.state("colliders", &DetectionZone::colliders);
}

// The per-step check only runs while something is inside. The list has room for a few
// occupants from the start (it keeps it as they leave), so an entry in play allocates nothing.
void DetectionZone::wake() {
    colliders.reserve(k_ready_room);
    set_enabled(false);
}

void DetectionZone::on_trigger_enter(physics::Collider& other) {
    if (colliders.empty()) {
        onFirstEnter.invoke();
        set_enabled(true);
    }
    colliders.emplace_back(&other);
}

void DetectionZone::on_trigger_exit(physics::Collider& other) {
    for (auto it = colliders.begin(); it != colliders.end(); ++it) {
        if (it->get() != &other) continue;
        colliders.erase(it);
        if (colliders.empty()) {
            onLastExit.invoke();
            set_enabled(false);
        }
        return;
    }
}

void DetectionZone::physics_step() {
    for (std::size_t i = 0; i < colliders.size();) {
        if (still_inside(colliders[i])) {
            ++i;
            continue;
        }
        colliders.erase(colliders.begin() + static_cast<std::ptrdiff_t>(i));
        if (colliders.empty()) {
            onLastExit.invoke();
            set_enabled(false);
            return;
        }
    }
}

void DetectionZone::on_disable() {
    // Emptying the list first makes a self-disable after the last exit a no-op here.
    if (colliders.empty()) return;
    colliders.clear();
    onLastExit.invoke();
}

}  // namespace fr::game
