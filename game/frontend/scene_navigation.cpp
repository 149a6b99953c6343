/*
 * Moves the player between scenes through small components that hold no references to each other
 * and meet only in saved integers and the world's time scale. The loading bar counts itself up and
 * then opens a scene by name, while the starter and the next-level button work with build indices.
 * NextLevel::Load writes "LVL" and Starter::start reads it, which is how progress carries over to
 * a later start. Pause and Continue form a pair, each undoing what the other does.
 */
#include "game/frontend/scene_navigation.hpp"

#include <algorithm>

#include "platform/core/log.hpp"
#include "platform/core/prefs.hpp"
#include "platform/core/scene_library.hpp"
#include "platform/core/world.hpp"

namespace fr::game {

namespace {
constexpr const char* k_load_scene_number = "LOAD_SCENE_NUMBER";
constexpr const char* k_lvl = "LVL";
constexpr int k_wrap_index = 16;  // play wraps from build index 15 back to 1

void set_active(const Ref<SceneObject>& o, bool active) {
    if (o) o->set_active(active);
}
}  // namespace

// ---------------------------------------------------------------- Loading_Fill

void Loading_Fill::describe(TypeInfo<Loading_Fill>& t) {
    t.field("Loading_FillBar", &Loading_Fill::Loading_FillBar)
        .field("Fill_Value", &Loading_Fill::Fill_Value)
        .field("All_Scene_name", &Loading_Fill::All_Scene_name);
}

void Loading_Fill::start() {
    // The bar's task waits in scaled time, so a scale of 0 left over from Pause::pause would stall
    // it.
    world().set_time_scale(1);
    // Leaving before the task starts also keeps open_scene from calling front() on an empty list.
    if (All_Scene_name.empty()) {
        log::error("Loading_Fill on '" + object().name() +
                   "': All_Scene_name is empty; there is no scene to open");
        return;
    }
    start_task(WaitFor_LoadingBar());
}

void Loading_Fill::update() {
    if (Loading_FillBar) Loading_FillBar->set_fill_amount(Fill_Value / 100.0f);
}

// Each run adds one percent and hands over to a new task. Counting from 0, the 97th run leaves 97
// and starts another; the 98th reaches 98 and opens the scene.
Task Loading_Fill::WaitFor_LoadingBar() {
    co_await wait(0.01f);
    Fill_Value += 1;
    if (Fill_Value < 98) {
        start_task(WaitFor_LoadingBar());  // the successor starts before this one ends
        co_return;
    }
    open_scene();
}

void Loading_Fill::open_scene() {
    int n = prefs().get_int(k_load_scene_number);
    // With three names, 0 to 2 pass; -1 and 3 fall through to the first name. The sign is tested
    // before the cast below, which would turn -1 into a huge index.
    if (n >= 0 && n < static_cast<int>(All_Scene_name.size())) {
        world().load_scene(All_Scene_name[static_cast<std::size_t>(n)]);
        return;
    }
    world().load_scene(All_Scene_name.front());
    prefs().set_int(k_load_scene_number, 0);
}

// ---------------------------------------------------------------- the buttons

void Starter::start() {
    // has_key tells a missing value from a stored 0, which NextLevel::Load writes when the build
    // list holds one scene.
    int index = prefs().has_key(k_lvl) ? prefs().get_int(k_lvl) : 1;
    world().load_scene(index);
}

void NextLevel::describe(TypeInfo<NextLevel>& t) {
    t.field("panel", &NextLevel::panel);
    t.call("Load", &NextLevel::Load);
}

void NextLevel::Load() {
    // Play wraps back to build index 1 past index 15, or past the last scene of a shorter build
    // list, so "LVL" only ever holds a scene that exists (a bad one would break every later start).
    const SceneLibrary* library = world().scene_library();
    const int count = library ? library->scene_count() : 0;
    const int wrap = std::min(k_wrap_index, count);
    int next = world().active_scene().build_index + 1;
    // With 20 scenes wrap is 16, so index 15 leads to 1; with 10 scenes wrap is 10, so index 9
    // leads to 1.
    if (next >= wrap) next = 1;
    if (next >= count) next = 0;  // a build list of one scene: it opens itself again
    // Returning here leaves "LVL" and the panel untouched.
    if (count == 0) {
        log::error("NextLevel on '" + object().name() +
                   "': the build list is empty; there is no scene to open");
        return;
    }
    // The switch waits for the end of the frame, so the lines below still run in the old scene.
    world().load_scene(next);
    prefs().set_int(k_lvl, next);
    set_active(panel, false);
}

void Replay::describe(TypeInfo<Replay>& t) {
    t.field("panel", &Replay::panel);
    t.call("Reload", &Replay::Reload);
}

void Replay::Reload() {
    world().load_scene(world().active_scene().name);
    set_active(panel, false);
}

void Pause::describe(TypeInfo<Pause>& t) {
    t.field("audioSource", &Pause::audioSource).field("panel", &Pause::panel);
    t.call("pause", &Pause::pause);
}

void Pause::pause() {
    set_active(panel, true);
    set_active(audioSource, false);
    // Scaled time stands still until the scale is raised again, as Continue::continueGame and
    // Loading_Fill::start do.
    world().set_time_scale(0);
}

void Continue::describe(TypeInfo<Continue>& t) {
    t.field("panel", &Continue::panel).field("audioSource", &Continue::audioSource);
    t.call("continueGame", &Continue::continueGame);
}

// These references are separate from those in Pause, so level data must point both components at
// the same panel and music object.
void Continue::continueGame() {
    world().set_time_scale(1);
    set_active(audioSource, true);
    set_active(panel, false);
}

void Scene_RELOAD_TEST::describe(TypeInfo<Scene_RELOAD_TEST>& t) {
    t.call("BT_Restart", &Scene_RELOAD_TEST::BT_Restart);
}

void Scene_RELOAD_TEST::BT_Restart() {
    world().load_scene(0);
}

void ExitToMenu::update() {
    if (world().input().key_down("Escape")) world().quit();
}

void register_scene_navigation_types(TypeRegistry& registry) {
    registry.add<Loading_Fill>("Loading_Fill");
    registry.add<Starter>("Starter");
    registry.add<NextLevel>("NextLevel");
    registry.add<Replay>("Replay");
    registry.add<Pause>("Pause");
    registry.add<Continue>("Continue");
    registry.add<Scene_RELOAD_TEST>("Scene_RELOAD_TEST");
    registry.add<ExitToMenu>("ExitToMenu");
}

}  // namespace fr::game
