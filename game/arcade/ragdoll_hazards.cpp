/*
 * Handles what happens to ragdolls when they are picked, thrown or dropped in water, and starts a
 * platform's tween on contact. The holder switches ragdolls on and off and pushes the bodies that
 * are active afterwards. A part that meets water disables its own colliders, then looks upward for
 * the object that stands for the whole ragdoll and schedules its removal. The holder component
 * also serves as the marker that ends this upward search.
 */
#include "game/arcade/ragdoll_hazards.hpp"

#include <string>

#include "game/flow/game_manager.hpp"
#include "platform/core/delayed_destruction.hpp"
#include "platform/core/log.hpp"
#include "platform/core/transform.hpp"
#include "platform/core/world.hpp"
#include "platform/math/quat.hpp"
#include "platform/physics/collision.hpp"
#include "platform/physics/primitive_colliders.hpp"
#include "platform/tween/tween_animation.hpp"

// Sections: Selected_RagDoll_and_Force · RagDoll_Collider · Platform_Detect_Script

namespace fr::game {

// ---------------------------------------------------------------- Selected_RagDoll_and_Force

void Selected_RagDoll_and_Force::describe(TypeInfo<Selected_RagDoll_and_Force>& t) {
    t.field("All_RagDoll", &Selected_RagDoll_and_Force::All_RagDoll);
    t.state("childArray", &Selected_RagDoll_and_Force::childArray);
    t.call("Selected_RangDoll_Show", &Selected_RagDoll_and_Force::Selected_RangDoll_Show);
}

void Selected_RagDoll_and_Force::start() {
    // Room for every body under the holder, hidden ragdolls included: showing one in play then
    // grows neither list.
    scratch_.clear();
    object().get_components_in_children(scratch_, true);
    childArray.reserve(scratch_.size());
    collect_bodies();
}

void Selected_RagDoll_and_Force::collect_bodies() {
    // Without the second argument the search skips inactive objects, so the result depends on
    // which ragdoll is shown at the time of the call.
    scratch_.clear();
    object().get_components_in_children(scratch_);
    childArray.clear();
    for (physics::RigidBody* body : scratch_) childArray.emplace_back(body);
}

void Selected_RagDoll_and_Force::Selected_RangDoll_Show(int val) {
    const int count = static_cast<int>(All_RagDoll.size());
    // The range is checked before indexing: with three entries, 0 to 2 are looked up, while -1 and
    // 3 give null and end in the error below.
    SceneObject* chosen =
        val >= 0 && val < count ? All_RagDoll[static_cast<std::size_t>(val)].get() : nullptr;
    physics::RigidBody* root_body = chosen ? chosen->get_component<physics::RigidBody>() : nullptr;
    if (!chosen || !root_body) {
        log::error("Selected_RagDoll_and_Force on '" + object().name() + "': Selected_RangDoll_Show(" +
                   std::to_string(val) + ") " +
                   (!chosen ? "names no ragdoll (All_RagDoll holds " + std::to_string(count) + ")"
                            : "chose '" + chosen->name() + "', which has no RigidBody on its root") +
                   "; nothing is shown");
        return;
    }
    // The chosen ragdoll is hidden with the others, so it is switched off and on again even if it
    // was already showing.
    for (const Ref<SceneObject>& ragdoll : All_RagDoll)
        if (SceneObject* o = ragdoll.get()) o->set_active(false);
    chosen->set_active(true);
    // Read once before any push, so that all bodies get the same direction.
    const Vec3 right = chosen->transform().right();
    // An active root under the holder is pushed here with 5 and again in the loop with 3, 8 in
    // all; its limbs get only the 3.
    root_body->add_force(right * k_root_push, physics::ForceMode::impulse);
    // Has to come after the switch: collected earlier, the list would hold the bodies of the
    // ragdoll shown before and miss those of a chosen one that was hidden.
    collect_bodies();
    for (const Ref<physics::RigidBody>& body : childArray)
        if (physics::RigidBody* b = body.get())
            b->add_force(right * k_body_push, physics::ForceMode::impulse);
}

// ---------------------------------------------------------------- RagDoll_Collider

void RagDoll_Collider::describe(TypeInfo<RagDoll_Collider>& t) {
    t.state("touchedWater", &RagDoll_Collider::touched_water);
}

SceneObject& RagDoll_Collider::ragdoll_entry() const {
    // The child of the holder, when there is one above the part.
    for (Transform* t = &transform(); t->parent(); t = t->parent())
        if (t->parent()->object().get_component<Selected_RagDoll_and_Force>()) return t->object();
    // Otherwise the outermost ancestor that is still part of the ragdoll.
    SceneObject* entry = &object();
    // For a hand under an arm under a root under the environment, the entry moves from hand to arm
    // to root and stays there, because the environment has neither component. The first such gap
    // ends the walk, even if a higher ancestor has one of them.
    for (Transform* t = transform().parent(); t; t = t->parent()) {
        SceneObject& o = t->object();
        if (!o.get_component<physics::RigidBody>() && !o.get_component<RagDoll_Collider>()) break;
        entry = &o;
    }
    return *entry;
}

void RagDoll_Collider::prepare_systems() {
    world().prepare_system<DelayedDestruction>();  // the removal after touching water
}

void RagDoll_Collider::on_collision_enter(const physics::Collision& collision) {
    if (!collision.object().compare_tag("Water")) return;
    // Nothing here resets the flag, so a counter that polls once per frame still sees a contact
    // that has already ended.
    touched_water_ = true;
    SceneObject& part = object();
    // The ripple belongs to the box branch, so a part with only a capsule or a sphere sinks
    // without one.
    if (auto* box = part.get_component<physics::BoxCollider>()) {
        box->set_enabled(false);
        Game_Manager* gm = Game_Manager::instance.get();
        if (gm && gm->Water_Ripple_Effect)
            world().instantiate(*gm->Water_Ripple_Effect, transform().position(),
                                Quat::from_axis_angle({1, 0, 0}, -90));
    }
    if (auto* capsule = part.get_component<physics::CapsuleCollider>()) capsule->set_enabled(false);
    if (auto* sphere = part.get_component<physics::SphereCollider>()) sphere->set_enabled(false);
    // Parts of the same ragdoll resolve to the same entry, so a single wet limb takes the whole
    // ragdoll away.
    DelayedDestruction::of(world()).destroy_after(ragdoll_entry(), k_removal_seconds);
}

// ---------------------------------------------------------------- Platform_Detect_Script

void Platform_Detect_Script::describe(TypeInfo<Platform_Detect_Script>& t) {
    t.field("Do_Anim_Obj", &Platform_Detect_Script::Do_Anim_Obj);
}

void Platform_Detect_Script::on_collision_enter(const physics::Collision& collision) {
    if (!collision.object().compare_tag("Player")) return;
    SceneObject* target = Do_Anim_Obj.get();
    if (!target) return;
    if (auto* tween = target->get_component<tween::TweenAnimation>()) {
        tween->play();
    } else if (!reported_) {
        // Keeps repeated landings from filling the log; the flag is per platform, so two platforms
        // with this problem report once each.
        reported_ = true;
        log::error("Platform_Detect_Script on '" + object().name() + "': Do_Anim_Obj '" + target->name() +
                   "' has no TweenAnimation to play");
    }
}

}  // namespace fr::game
