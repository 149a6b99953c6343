/*
 * Runs a fruit pickup that either pays out or turns into a loose solid object, depending on
 * whether the player's current fruit matches. start() shows the model for Cur_Fruit_ID, and the
 * trigger handler compares that same index with the player's Fruit_ID. The presence of a rigid
 * body serves as the pickup's state: late_update() spins the pickup without one and damps its
 * motion with one.
 */
#include "game/player/track_fruit_collect.hpp"

#include "game/flow/game_manager.hpp"
#include "game/frontend/coin_counter.hpp"
#include "game/player/moving_sphere.hpp"
#include "platform/audio/audio_system.hpp"
#include "platform/core/log.hpp"
#include "platform/core/world.hpp"
#include "platform/math/scalar.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/primitive_colliders.hpp"
#include "platform/physics/rigid_body.hpp"

namespace fr::game {

void Track_Fruit_Collect::describe(TypeInfo<Track_Fruit_Collect>& t) {
    using T = Track_Fruit_Collect;
    t.field("coinValue", &T::coinValue);
    t.field("collectSound", &T::collectSound);
    t.field("rotationSpeed", &T::rotationSpeed);
    t.field("All_Fruit", &T::All_Fruit);
    t.field("Cur_Fruit_ID", &T::Cur_Fruit_ID);
}

void Track_Fruit_Collect::start() {
    gameManager = Ref<GameManager>(world().find_component<GameManager>());
    world().system<audio::AudioSystem>().preload(collectSound);  // not read at the pickup
    _Fruit_SET(Cur_Fruit_ID);
}

void Track_Fruit_Collect::_Fruit_SET(int index) {
    if (index < 0 || index >= static_cast<int>(All_Fruit.size())) return;
    // Hiding the whole list first means that at most one model ends up active, whichever ones the
    // level left switched on.
    for (const auto& fruit : All_Fruit)
        if (SceneObject* f = fruit.get()) f->set_active(false);
    if (SceneObject* f = All_Fruit[static_cast<std::size_t>(index)].get()) f->set_active(true);
}

void Track_Fruit_Collect::late_update() {
    const float dt = time().delta();
    if (auto* body = get_component<physics::RigidBody>()) {
        const Vec3 v = body->velocity();
        // The factor is the share of velocity removed: a 0.02 s frame gives 0.006, so a speed of
        // 10 drops to 9.94. The clamp keeps a very long frame from overshooting zero and reversing
        // the motion.
        body->set_velocity(v + (Vec3{} - v) * clamp(0.3f * dt, 0.0f, 1.0f));
    } else {
        transform().rotate({0, rotationSpeed * dt, 0}, Space::self);
    }
}

void Track_Fruit_Collect::on_trigger_enter(physics::Collider& other) {
    SceneObject& player = other.object();
    if (!player.compare_tag("Player")) return;
    MovingSphere* sphere = player.get_component_in_parent<MovingSphere>(true);
    if (!sphere) return;
    if (sphere->Fruit_ID != Cur_Fruit_ID) {
        // The body check keeps a repeated mismatched touch from adding a second rigid body.
        if (!get_component<physics::RigidBody>()) become_loose();
        return;
    }
    sphere->Selected_Fruit_SET(Cur_Fruit_ID + 1);
    if (Game_Manager* gm = Game_Manager::instance.get()) gm->Target_Score_Increase(&player);
    if (GameManager* counter = gameManager.get())
        counter->AddCoins(coinValue * k_coins_per_value);
    else
        log::error("Track_Fruit_Collect on '" + object().name() +
                   "': the scene has no GameManager coin counter; the coins of this fruit are not counted");
    world().system<audio::AudioSystem>().play_clip_at_point(collectSound, transform().position());
    world().destroy(object());
}

void Track_Fruit_Collect::become_loose() {
    physics::Collider* trigger = get_component<physics::SphereCollider>();
    if (!trigger) trigger = get_component<physics::Collider>();
    // A trigger lets bodies pass through, so the collider must turn solid for the new rigid body
    // to collide with anything.
    if (trigger) trigger->set_trigger(false);
    object().add_component<physics::RigidBody>().set_mass(k_loose_mass);
}

}  // namespace fr::game
