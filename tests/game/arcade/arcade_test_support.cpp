/*
 * Builds the actors of an arcade test inside the flow scene: tap runners with lanes, tagged
 * trigger boxes and tweened pedestrians. Runners and pedestrians are created inactive, get their
 * components and references, and are activated last, so nothing runs half wired. Both take their
 * clips from one shared helper, and the sound counter lets a test check what was heard afterwards.
 */
#include "tests/game/arcade/arcade_test_support.hpp"

#include <algorithm>

#include "platform/physics/primitive_colliders.hpp"
#include "platform/physics/rigid_body.hpp"

namespace fr::game::test {

anim::ClipPlayer& add_clips(SceneObject& o, const std::vector<std::string>& names) {
    auto& player = o.add_component<anim::ClipPlayer>();
    // No clip starts by itself, so the current clip reflects what the code under test asked for.
    player.play_automatically = false;
    for (const std::string& n : names) {
        anim::AnimationClip clip;
        clip.name = n;
        clip.length = 1;
        player.clips.push_back(clip);
    }
    // Runs after the list is filled, since it can only take account of clips already added.
    player.validate();
    return player;
}

void ArcadeScene::build_level(const SceneSpec& spec) {
    build(spec);
    frame();
}

Runner ArcadeScene::add_runner(const std::string& name, Vec3 start, const std::vector<Vec3>& lane,
                               float speed) {
    Runner r;
    r.start = start;
    SceneObject& root = object(name, false);
    root.transform().set_position(start);
    auto& box = root.add_component<physics::BoxCollider>();
    box.set_size({0.6f, 1.0f, 0.6f});
    box.set_trigger(true);
    root.add_component<physics::RigidBody>().set_kinematic(true);
    r.tap = &root.add_component<Skat_Tap_Control>();
    // The lane has no parent: under the root, its points would move along with the runner that
    // follows them.
    SceneObject& path = object(name + "_Lane");
    // Points become children in lane order, so three points give _Point_0 to _Point_2.
    for (std::size_t i = 0; i < lane.size(); ++i)
        object(name + "_Point_" + std::to_string(i), true, &path).transform().set_position(lane[i]);
    r.tap->Path_Parent_Obj = Ref<SceneObject>(&path);
    r.tap->Speed_Duration = speed;
    r.arrow = &object(name + "_Arrow", true, &root);
    r.tap->arrow_obj = Ref<SceneObject>(r.arrow);
    SceneObject& character = object(name + "_Character", true, &root);
    r.character = &character.add_component<Skat_Char_Anim>();
    r.clips = &add_clips(character, {"idle", "Hit", "Run"});
    r.character->SticMan_Anim = Ref<anim::ClipPlayer>(r.clips);
    r.hit_fx = &object(name + "_Hit_Effect", false, &character);
    r.hit_fx->transform().set_local_position({0, 0.1f, 0});
    r.character->Hit_Effect = Ref<SceneObject>(r.hit_fx);
    r.coin_fx = &object(name + "_Coin_Effect", false, &character);
    r.character->Coin_Effect = Ref<SceneObject>(r.coin_fx);
    // Must stay after the wiring above; activated sooner, the components could run with empty
    // references.
    root.set_active(true);
    r.root = &root;
    return r;
}

SceneObject& ArcadeScene::add_trigger(const std::string& name, const std::string& tag, Vec3 position,
                                      Vec3 size) {
    SceneObject& o = object(name);
    o.set_tag(tag);
    o.transform().set_position(position);
    auto& box = o.add_component<physics::BoxCollider>();
    box.set_size(size);
    box.set_trigger(true);
    return o;
}

SceneObject& ArcadeScene::add_pedestrian(const std::string& name, Vec3 from, Vec3 to, float seconds) {
    SceneObject& o = object(name, false);
    o.set_tag("Signal_RED_POEPLE");
    o.transform().set_position(from);
    // Left solid, unlike the runner's box, which is a trigger.
    o.add_component<physics::BoxCollider>().set_size({0.5f, 1.0f, 0.5f});
    auto& walk = o.add_component<tween::TweenAnimation>();
    // The tween gets only its end; the start is the position set above.
    walk.end_value = to;
    walk.duration = seconds;
    walk.ease = tween::Ease::linear;
    add_clips(o, {"walk", "KILL"});
    o.set_active(true);
    return o;
}

int ArcadeScene::count_sound(const std::string& line) {
    auto all = sounds();
    // Matches whole lines exactly, so a line that merely contains the text is not counted.
    return static_cast<int>(std::count(all.begin(), all.end(), line));
}

}  // namespace fr::game::test
