/*
 * Builds puzzle levels in code for the tests, on top of the flow scene's world and Game_Manager.
 * The constructor stores the level and builds the flow, then picks the environment object that
 * walkers, walls, the floor, passengers and lifts are parented to. Each builder adds the
 * components, fills the public lists of the script under test and returns a reference, so a test
 * can change fields before the first frame. start() then sets the attempt running; send() and
 * walk_in() drive a passenger to a lift.
 */
#include "puzzle_test_support.hpp"

#include "platform/nav/nav_agent.hpp"
#include "platform/nav/nav_mesh_source.hpp"
#include "platform/physics/primitive_colliders.hpp"
#include "platform/physics/rigid_body.hpp"
#include "platform/ui/text_label.hpp"

namespace fr::game::test {

namespace {

// Both keys, at 0 and 1, hold the same scale of 1, so the clip has a real length to play but
// leaves the model's size unchanged.
anim::AnimationClip still_clip(const char* name) {
    anim::AnimationClip c;
    c.name = name;
    c.length = 1;
    c.tracks.push_back({"", anim::ClipProperty::scale, {{0, {1, 1, 1}}, {1, {1, 1, 1}}}});
    return c;
}

/// `count` model children, each with its clip player, and their labels, into the two lists.
void add_models(FlowScene& s, SceneObject& root, int count, std::initializer_list<const char*> clips,
                std::vector<Ref<SceneObject>>& models, std::vector<Ref<SceneObject>>& labels) {
    // Each pass appends one model and one label, so models[m] and labels[m] belong together; tests
    // rely on the shared index.
    for (int m = 0; m < count; ++m) {
        SceneObject& model = s.object(root.name() + "_Model_" + std::to_string(m), true, &root);
        auto& player = model.add_component<anim::ClipPlayer>();
        for (const char* c : clips) player.clips.push_back(still_clip(c));
        player.validate();
        models.emplace_back(&model);
        SceneObject& label = s.object(root.name() + "_Label_" + std::to_string(m), true, &root);
        label.transform().set_local_position({0, 1.5f, 0});
        label.add_component<ui::TextLabel3D>();
        labels.emplace_back(&label);
    }
}

}  // namespace

PuzzleScene::PuzzleScene(const PuzzleSpec& spec) {
    // The level is stored before build(), so anything reading it while the scene is set up gets
    // this value.
    store.set_int("LEVEL_NUMBER", spec.level);
    SceneSpec flow;
    flow.environments = spec.environments;
    flow.target = spec.target;
    flow.level_time = {60};
    build(flow);
    // Levels beyond the last environment share it: with 16 environments, level 3 uses index 3 and
    // level 20 uses index 15. The level must not be negative, and at least one environment is
    // needed.
    env = ObjectRef(envs[static_cast<std::size_t>(std::min(spec.level, spec.environments - 1))]);
}

Animal_Move_Manager& PuzzleScene::walker(const std::string& name, int number, Vec3 position, float yaw,
                                         float sense, int models) {
    SceneObject& root = object(name, true, env.get());
    root.set_tag("AI_Player");
    root.transform().set_position(position);
    root.transform().set_rotation(Quat::from_euler(0, yaw, 0));
    auto& w = root.add_component<Animal_Move_Manager>();
    add_models(*this, root, models, {"walk", "idel"}, w.All_Animal, w.All_TXT_Obj);
    w.Player_ID = number;
    root.add_component<physics::SphereCollider>().set_radius(0.4f);
    // The trigger is a second sphere beside the solid one; with a `sense` of 0 the walker can only
    // be noticed by solid contact.
    if (sense > 0) {
        auto& trigger = root.add_component<physics::SphereCollider>();
        trigger.set_radius(sense);
        trigger.set_trigger(true);
    }
    auto& body = root.add_component<physics::RigidBody>();
    body.set_use_gravity(false);
    body.set_drag(10);
    body.set_constraints(physics::RigidbodyConstraints::freeze_rotation |
                         physics::RigidbodyConstraints::freeze_position_y);
    return w;
}

SceneObject& PuzzleScene::wall(const std::string& name, Vec3 center, Vec3 size) {
    SceneObject& o = object(name, true, env.get());
    o.set_tag("Wall");
    o.transform().set_position(center);
    o.add_component<physics::BoxCollider>().set_size(size);
    return o;
}

void PuzzleScene::floor() {
    SceneObject& f = object("Floor", true, env.get());
    // The source is 1 high and centred at -0.5, which puts its top at y = 0.
    f.transform().set_position({0, -0.5f, 0});
    auto& src = f.add_component<nav::NavMeshSource>();
    src.size = {24, 1, 24};
    // Created inactive so that the surface's settings are in place before activation builds the
    // mesh.
    SceneObject& nav_root = object("Nav", false, env.get());
    surface = &nav_root.add_component<nav::NavMeshSurface>();
    surface->collect = nav::NavCollect::scene;
    surface->agent_radius = 0.3f;
    nav_root.set_active(true);  // builds the mesh now that the floor is there
}

Elevator_Move_Manager& PuzzleScene::passenger(const std::string& name, int weight, Vec3 position,
                                              int models) {
    SceneObject& root = object(name, true, env.get());
    root.transform().set_position(position);
    auto& p = root.add_component<Elevator_Move_Manager>();
    add_models(*this, root, models, {"run", "Idle"}, p.All_Animal, p.All_TXT_Obj);
    // The weight travels in Player_ID, the field that holds the number of a walker.
    p.Player_ID = weight;
    root.add_component<physics::BoxCollider>().set_size({0.6f, 1.8f, 0.6f});
    auto& agent = root.add_component<nav::NavAgent>();
    agent.speed = 6;
    agent.acceleration = 40;
    agent.angular_speed = 720;
    return p;
}

Lift_Click_CHK& PuzzleScene::lift(const std::string& name, int kg, Vec3 position, int places) {
    SceneObject& root = object(name, true, env.get());
    root.transform().set_position(position);
    auto& box = root.add_component<physics::BoxCollider>();
    box.set_size({2.4f, 3, 2.4f});
    // With a height of 3, a centre at 1.5 makes the box stand on the lift's origin, from 0 to 3.
    box.set_center({0, 1.5f, 0});
    box.set_trigger(true);
    auto& leave = root.add_component<tween::TweenAnimation>();
    leave.kind = tween::TweenAnimationKind::move;
    // Relative, so the lift rises 8 from wherever it was placed, and only once something plays the
    // tween.
    leave.relative = true;
    leave.end_value = {0, 8, 0};
    leave.duration = 1.5f;
    leave.auto_play = false;
    auto& l = root.add_component<Lift_Click_CHK>();
    l.Lift_KG = kg;
    for (int k = 0; k < places; ++k) {
        SceneObject& place = object(name + "_Place_" + std::to_string(k), true, &root);
        // Places 0 to 3 fill a square: (-0.5, -0.5), (0.5, -0.5), (-0.5, 0.5), (0.5, 0.5) in x and
        // z. A fifth place would land on the third.
        place.transform().set_local_position({k % 2 ? 0.5f : -0.5f, 0, k < 2 ? -0.5f : 0.5f});
        l.All_POS_Obj.emplace_back(&place);
    }
    for (int d = 0; d < 2; ++d) {
        SceneObject& door = object(name + "_Door_" + std::to_string(d), true, &root);
        door.transform().set_local_position({d ? 0.6f : -0.6f, 1.5f, -1.2f});
        auto& close = door.add_component<tween::TweenAnimation>();
        close.kind = tween::TweenAnimationKind::local_move;
        // Each door slides from 0.6 to 0.3 off the middle. The move is local, so the target stays
        // right wherever the lift stands.
        close.end_value = {d ? 0.3f : -0.3f, 1.5f, -1.2f};
        close.duration = 0.5f;
        close.id = "2";
        close.auto_play = false;
        l.Door_Anim_Obj.emplace_back(&door);
    }
    SceneObject& label = object(name + "_KG", true, &root);
    label.transform().set_local_position({0, 3.4f, 0});
    l.Total_KG_txt = Ref<ui::TextLabel>(&label.add_component<ui::TextLabel3D>());
    gm->All_Lift_Script.emplace_back(&l);
    return l;
}

void PuzzleScene::start() {
    frame();
    gm->BT_Tap_ToStart();
}

int PuzzleScene::walk_in(const Elevator_Move_Manager& p, int limit) {
    // Checks only that the running flag is off, not where the passenger stands, so call send()
    // first.
    return frames_until([&] { return !p.IS_NAV_RUNING(); }, limit);
}

void PuzzleScene::send(Elevator_Move_Manager& p, Lift_Click_CHK& l) {
    frames(16);  // past any earlier tap's guard
    p.on_tap();
    // This frame lets the passenger's tap take effect before the lift is tapped.
    frame();
    l.on_tap();
}

int PuzzleScene::clones(const std::string& name) const {
    int n = 0;
    const std::string clone = name + "(Clone)";
    world.for_each_object([&](const SceneObject& o) {
        // Objects already marked for destruction can still be visited here, so they are left out
        // of the count.
        if (o.name() == clone && !o.destroy_pending()) ++n;
    });
    return n;
}

}  // namespace fr::game::test
