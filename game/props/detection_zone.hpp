#pragma once
// DetectionZone: a trigger volume that fires onFirstEnter when it goes from empty to occupied
// and onLastExit when it goes from occupied to empty; the two events strictly alternate.
//
// `colliders` lists the colliders inside, one entry per enter (a collider that enters twice is
// listed twice). The zone is enabled exactly while something is inside:
//   - it disables itself when it wakes;
//   - a collider entering an empty zone fires onFirstEnter and enables the zone, then the
//     collider is listed (trigger callbacks reach the zone while it is disabled);
//   - a collider leaving removes its first entry; when that empties the list, onLastExit fires
//     and the zone disables itself;
//   - every physics step while enabled, entries whose collider is gone, is switched off or sits
//     on an object that is no longer active in hierarchy are removed (the physics world sends no
//     exit for colliders that leave it); when that empties the list, onLastExit fires and the
//     zone disables itself;
//   - disabled from outside (an event, its object deactivated) while occupied: the list is
//     cleared and onLastExit fires; the next enter fires onFirstEnter and enables it again.
// Level data can set the component's `enabled` flag from events.

#include <vector>

#include "platform/core/component.hpp"
#include "platform/core/event.hpp"
#include "platform/core/ref.hpp"
#include "platform/core/type_info.hpp"
#include "platform/physics/collider.hpp"

namespace fr::game {

class DetectionZone : public Component {
  public:
    // Level data
    Event<> onFirstEnter;  ///< the zone went from empty to occupied
    Event<> onLastExit;    ///< the zone went from occupied to empty
    /// Occupants the list has room for when the zone wakes (more grow it).
    static constexpr std::size_t k_ready_room = 4;

    // State
    std::vector<Ref<physics::Collider>> colliders;  ///< inside, one entry per enter

    static void describe(TypeInfo<DetectionZone>& t);

    void wake() override;
    void physics_step() override;
    void on_disable() override;
    void on_trigger_enter(physics::Collider& other) override;
    void on_trigger_exit(physics::Collider& other) override;
};

}  // namespace fr::game
