/*
 * Spins a coin every frame and, when a tagged player touches it, pays out and removes it. start()
 * takes the two references that the pickup reads later, so the trigger handler need not search the
 * world for the counter. Both are tested at use, so a missing one skips its own step and the rest
 * still runs.
 */
#include "game/player/rotation.hpp"

#include "game/flow/game_manager.hpp"
#include "game/frontend/coin_counter.hpp"
#include "game/player/moving_sphere.hpp"
#include "platform/anim/state_machine_player.hpp"
#include "platform/audio/audio_system.hpp"
#include "platform/core/log.hpp"
#include "platform/core/world.hpp"
#include "platform/physics/collider.hpp"

namespace fr::game {

void Rotation::describe(TypeInfo<Rotation>& t) {
    t.field("coinValue", &Rotation::coinValue);
    t.field("collectSound", &Rotation::collectSound);
    t.field("rotationSpeed", &Rotation::rotationSpeed);
}

void Rotation::start() {
    animator = Ref<anim::StateMachinePlayer>(get_component<anim::StateMachinePlayer>());
    gameManager = Ref<GameManager>(world().find_component<GameManager>());
    world().system<audio::AudioSystem>().preload(collectSound);  // not read at the pickup
}

void Rotation::update() {
    // Scaling by frame time keeps the spin independent of frame rate: at 160 degrees per second, a
    // 0.02 s frame turns the coin 3.2 degrees.
    transform().rotate({0, rotationSpeed * time().delta(), 0}, Space::self);
}

void Rotation::on_trigger_enter(physics::Collider& other) {
    SceneObject& player = other.object();
    if (!player.compare_tag("Player")) return;
    if (Game_Manager* gm = Game_Manager::instance.get()) gm->Coin_destroy_Effect_Vibration(&player);
    // The tag is tested on the collider's own object, but MovingSphere may also sit on one of its
    // parents.
    if (auto* sphere = player.get_component_in_parent<MovingSphere>(true))
        sphere->Play_Coin_Collect_Animation();
    if (GameManager* counter = gameManager.get())
        counter->AddCoins(coinValue * k_coins_per_value);
    else
        log::error("Rotation on '" + object().name() +
                   "': the scene has no GameManager coin counter; the coins of this coin are not counted");
    if (anim::StateMachinePlayer* a = animator.get()) a->play(k_collect_state);
    world().system<audio::AudioSystem>().play_clip_at_point(collectSound, transform().position());
    world().destroy(object());
}

}  // namespace fr::game
