/*
 * Gives feedback for the player's progress through trigger volumes and a tutorial picture. The two
 * trigger components filter contacts with is_player() and then switch on an effect or play
 * particles, reading Game_Manager where it is present. The picture component works on activation
 * instead: on_enable() looks up the player's MovingSphere through Game_Manager and picks a texture
 * by its Fruit_ID.
 */
#include "game/puzzles/level_markers.hpp"

#include <string>

#include "game/flow/game_manager.hpp"
#include "game/player/moving_sphere.hpp"
#include "platform/core/log.hpp"
#include "platform/physics/collider.hpp"

namespace fr::game {

namespace {
bool is_player(const physics::Collider& other) {
    return other.object().compare_tag("Player");
}
}  // namespace

// ---------------------------------------------------------------- Check_Point_Effect_ON

void Check_Point_Effect_ON::describe(TypeInfo<Check_Point_Effect_ON>& t) {
    t.field("Ch_Point_Effect_Obj", &Check_Point_Effect_ON::Ch_Point_Effect_Obj);
}

void Check_Point_Effect_ON::start() {
    IS_Onetime_ = false;
}

void Check_Point_Effect_ON::on_trigger_enter(physics::Collider& other) {
    if (!is_player(other)) return;
    if (SceneObject* effect = Ch_Point_Effect_Obj.get()) effect->set_active(true);
    // The flag guards the vibration alone; the effect above is switched on whatever its value.
    if (!IS_Onetime_)
        if (Game_Manager* gm = Game_Manager::instance.get()) gm->Vibrate_Call();
}

// ---------------------------------------------------------------- Finish_Line_Script

void Finish_Line_Script::describe(TypeInfo<Finish_Line_Script>& t) {
    t.field("Finish_Particle", &Finish_Line_Script::Finish_Particle);
}

void Finish_Line_Script::on_trigger_enter(physics::Collider& other) {
    if (!is_player(other)) return;
    // Only a present manager with too low a score stops the effect: 4 of 5 returns, 5 of 5 goes on
    // to play.
    if (const Game_Manager* gm = Game_Manager::instance.get())
        if (gm->Current_Score < gm->Target_Score_Count) return;
    if (anim::ParticleEffect* particles = Finish_Particle.get()) particles->play();
}

// ---------------------------------------------------------------- Tutorial_Fruit_IMG

void Tutorial_Fruit_IMG::describe(TypeInfo<Tutorial_Fruit_IMG>& t) {
    t.field("IS_Current_Fruit", &Tutorial_Fruit_IMG::IS_Current_Fruit);
    t.field("IS_Next_Fruit", &Tutorial_Fruit_IMG::IS_Next_Fruit);
    t.field("All_Fruit_Img", &Tutorial_Fruit_IMG::All_Fruit_Img);
    t.call("Fruit_Tutorial_IMG", &Tutorial_Fruit_IMG::Fruit_Tutorial_IMG);
}

void Tutorial_Fruit_IMG::on_enable() {
    Fruit_Tutorial_IMG();
}

void Tutorial_Fruit_IMG::Fruit_Tutorial_IMG() {
    const Game_Manager* gm = Game_Manager::instance.get();
    // A missing manager ends this quietly, whereas a missing body or image below is logged.
    if (!gm) return;
    const std::string who = "Tutorial_Fruit_IMG on '" + object().name() + "': ";
    const SceneObject* player = gm->MainPlayer_Obj.get();
    const MovingSphere* body = player ? player->get_component<MovingSphere>() : nullptr;
    if (!body) {
        log::error(who + "Game_Manager's MainPlayer_Obj " +
                   (player ? "'" + player->name() + "' carries no MovingSphere" : "is not set") +
                   "; the picture stays as it is");
        return;
    }
    ui::RawImage* image = get_component<ui::RawImage>();
    if (!image) {
        log::error(who + "no RawImage on the object to show the fruit on");
        return;
    }
    const int f = body->Fruit_ID;
    const int count = static_cast<int>(All_Fruit_Img.size());
    // With three pictures and Fruit_ID 2, the current picture is entry 2; the next would be entry
    // 3, which fails the range test and sets nothing.
    if (IS_Current_Fruit && f >= 0 && f < count)
        image->set_texture(All_Fruit_Img[static_cast<std::size_t>(f)]);
    // Runs second, so it overwrites the current picture when both flags are set. If the fruit is
    // the last one, the current picture set above stays. A Fruit_ID of -1 still yields entry 0
    // here.
    if (IS_Next_Fruit && f + 1 >= 0 && f + 1 < count)
        image->set_texture(All_Fruit_Img[static_cast<std::size_t>(f + 1)]);
}

}  // namespace fr::game
