/*
 * Builds a game scene in code around a Game_Manager, steps it at a fixed rate and reads back what
 * happened. build() creates the objects and wires them into the manager's fields; preferences a
 * case depends on go into the store before the first frame() that follows. From then on tests call
 * the manager or feed input, step frames, and compare object state with the recorded sounds and
 * vibrations. Those records belong to the world's audio and haptics systems, so clear_records()
 * decides where the next comparison starts.
 */
#include "flow_test_support.hpp"

#include "platform/audio/audio_source.hpp"
#include "platform/audio/audio_system.hpp"
#include "platform/core/log.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/rect_node.hpp"
#include "platform/ui/selectable.hpp"

namespace fr::game::test {

// Logging is switched for the whole process, not for one scene, so the destructor has to turn it
// on again for the tests that follow.
FlowScene::FlowScene() {
    log::set_stdout_enabled(false);
    store.set_float("VIBRATION", 1);  // as the settings control leaves it on a first start
}

FlowScene::~FlowScene() {
    log::set_stdout_enabled(true);
}

// A null parent makes a root object. The active flag is set after creation, so an inactive object
// is still in the scene and can be wired into the manager.
SceneObject& FlowScene::object(const std::string& name, bool active, SceneObject* parent) {
    SceneObject& o = world.create_object(name, parent ? &parent->transform() : nullptr);
    o.set_active(active);
    return o;
}

LabelRef FlowScene::label(const std::string& name) {
    return LabelRef(&object(name).add_component<ui::TextLabel>());
}

void FlowScene::build(const SceneSpec& spec) {
    if (spec.camera) {
        SceneObject& cam = object("Main Camera");
        cam.set_tag("MainCamera");
        camera = &cam.add_component<view::Camera>();
        camera->orthographic = true;
    }
    if (spec.haptics) object("Haptics").add_component<device::Haptics>();
    if (spec.sound_player) {
        SceneObject& root = object("SoundManager");
        sm = &root.add_component<Sound_Manager>();
        // Each source is a child of the player and its clip path comes from its own name:
        // "Fast_Clock" loads "sounds/Fast_Clock.wav". Tests look for the same bare name in the
        // records, so renaming a source here changes what play_frame() and sounds() must be given.
        auto source = [&](const char* name, bool loop) {
            auto& s = object(name, true, &root).add_component<audio::AudioSource>();
            s.set_clip({std::string("sounds/") + name + ".wav"});
            s.set_loop(loop);
            return SourceRef(&s);
        };
        sm->Playarea_BG = source("Playarea_BG", true);
        sm->BT_Sound = source("BT_Sound", false);
        sm->BT_Tap_Sound = source("BT_Tap_Sound", false);
        sm->Animal_Destroy_Sound = source("Animal_Destroy_Sound", false);
        sm->Clock_Tick = source("Clock_Tick", false);
        sm->Fast_Clock = source("Fast_Clock", true);
        sm->Win_Dialog = source("Win_Dialog", false);
        sm->Fail_dialog = source("Fail_dialog", false);
        sm->Wrong_Tap = source("Wrong_Tap", false);
    }

    gm = &object("GameManager").add_component<Game_Manager>();
    Game_Manager& g = *gm;
    // Without a camera in the spec the manager's camera reference keeps its default value.
    if (camera) g.Main_Cam_Obj = ObjectRef(&camera->object());
    g.TapToStart_Can = ObjectRef(&object("TapToStart_Can"));
    g.Lvl_Fail_Dialog = ObjectRef(&object("Lvl_Fail_Dialog", false));
    g.LVL_Compl_Dialog = ObjectRef(&object("LVL_Compl_Dialog", false));
    g.Pause_Dialog = ObjectRef(&object("Pause_Dialog", false));
    g.LVL_NO_TXT = label("Level_Text");
    g.TargetScore_TXT = label("TargetScore_Text");
    g.Cur_LVL_TXT = label("Cur_LVL_Text");
    g.NXT_LVL_TXT = label("Next_LVL_Text");
    g.Timer_TXT = label("Timer_Text");
    g.Current_MOVES_TXT = label("Moves_Text");
    g.LVL_Progress_bar = Ref<ui::Image>(&object("Progress_Bar").add_component<ui::Image>());
    // The three lists grow together, so index k names one level's environment, target and moves.
    // The moves differ per level: level index 3 gets 10 + 3 = 13.
    for (int k = 0; k < spec.environments; ++k) {
        envs.push_back(&object("Env_" + std::to_string(k)));
        g.All_Environment_Obj.emplace_back(envs.back());
        g.Target_Score.push_back(spec.target);
        g.LVL_Wise_MOVES_VAL.push_back(10 + k);
    }
    g.LevelTime = spec.level_time;
    // sets[0] stays empty so that the index equals the number in Spawn_POS_lvl_n. For the same
    // reason lists[0] below is null and its loop starts at 1.
    for (int n = 1; n <= 10; ++n) sets[n] = {ObjectRef(&object("Spawn_Set_" + std::to_string(n)))};
    ObjectList* lists[] = {nullptr,
                           &g.Spawn_POS_lvl_1,
                           &g.Spawn_POS_lvl_2,
                           &g.Spawn_POS_lvl_3,
                           &g.Spawn_POS_lvl_4,
                           &g.Spawn_POS_lvl_5,
                           &g.Spawn_POS_lvl_6,
                           &g.Spawn_POS_lvl_7,
                           &g.Spawn_POS_lvl_8,
                           &g.Spawn_POS_lvl_9,
                           &g.Spawn_POS_lvl_10};
    for (int n = 1; n <= 10; ++n) *lists[n] = sets[n];
    g.Spawn_POS = {ObjectRef(&object("Spawn_From_Level_Data"))};
    for (int i = 0; i < 5; ++i) g.Check_Point_Obj.emplace_back(&object("Life_" + std::to_string(i), false));
    for (int i = 0; i < 3; ++i) g.Gameplay_Star.emplace_back(&object("Star_" + std::to_string(i)));
    ObjectList* fills[] = {&g.target_bar_Sub_Fill_Obj_1, &g.target_bar_Sub_Fill_Obj_2,
                           &g.target_bar_Sub_Fill_Obj_3, &g.target_bar_Sub_Fill_Obj_4,
                           &g.target_bar_Sub_Fill_Obj_5};
    // Only bar 1 starts active, and all segments start dark. The segments of bar b go into fills[b
    // - 1] and are children of that bar, yet lit() reads their own flags, so a hidden bar does not
    // affect the result.
    for (int b = 1; b <= 5; ++b) {
        SceneObject& bar = object("Target_Bar_" + std::to_string(b), b == 1);
        g.target_Bar_Obj.emplace_back(&bar);
        for (int s = 0; s < 3; ++s)
            fills[b - 1]->emplace_back(
                &object("Bar_" + std::to_string(b) + "_Fill_" + std::to_string(s), false, &bar));
    }
    g.Target_Score_Fill_Obj = g.target_bar_Sub_Fill_Obj_1;
    // Created active, although the win test finds it inactive until six frames after the win; the
    // manager hides it in between.
    g.Win_Particle_Obj = ObjectRef(&object("Win_Effect"));
    g.Tutorial_Hint_Object = ObjectRef(&object("Tutorial_Hint", false));
    // The button is a child of the fail dialog, which starts inactive, so it can be tapped only
    // once the dialog is shown.
    SceneObject& more = object("AddMoreTime_BTN", true, g.Lvl_Fail_Dialog.get());
    more.add_component<ui::RectNode>();  // 100 × 100 in the middle of the 540 × 960 screen
    more.add_component<ui::Button>();
    g.AddMoreTime_BTN = ObjectRef(&more);
    // Registered as a template rather than as a scene object; what tests find in the scene are its
    // copies, named "Destroy_Effect(Clone)".
    g.Destroy_Effect = ObjectRef(&world.add_template(std::make_unique<SceneObject>(world, "Destroy_Effect")));
    g.AllSky_Mat = {{"materials/Sky_Day.json"}, {"materials/Sky_Dusk.json"}, {"materials/Sky_Night.json"}};
    world.active_scene().sky_material = "materials/Scene_Sky.json";
}

void FlowScene::frame() {
    // All frame counts in the tests rest on this step: a wait of 0.2 s is 12 frames, and one
    // second is 60.
    world.step_frame(1.0f / 60);
}

void FlowScene::frames(int n) {
    for (int i = 0; i < n; ++i) frame();
}

// The condition is tested after each step and not before the first, so one that already holds
// still costs a frame and returns 1.
int FlowScene::frames_until(const std::function<bool()>& done, int limit) {
    for (int i = 1; i <= limit; ++i) {
        frame();
        if (done()) return i;
    }
    return -1;
}

audio::RecordingBackend& FlowScene::audio() {
    return *world.system<audio::AudioSystem>().recording();
}

device::RecordingHaptics& FlowScene::haptics() {
    return *world.system<device::HapticsSystem>().recording();
}

std::vector<std::string> FlowScene::sounds() {
    return audio().play_stop_lines();
}

std::vector<std::string> FlowScene::vibrations() {
    return haptics().names();
}

void FlowScene::clear_records() {
    audio().clear();
    haptics().clear();
}

// Records are searched from the oldest one kept, so a play before the last clear_records() is not
// found.
std::uint64_t FlowScene::play_frame(const std::string& clip) {
    for (const auto& r : audio().records())
        if (r.kind == audio::AudioRecord::Kind::play && r.clip_name() == clip) return r.frame;
    return 0;
}

// An empty reference counts as "0", just like an inactive object, so the string has one character
// per entry and its positions match the list's indices.
std::string FlowScene::lit(const ObjectList& list) {
    std::string out;
    for (const auto& o : list) out += o && o->active_self() ? '1' : '0';
    return out;
}

}  // namespace fr::game::test
