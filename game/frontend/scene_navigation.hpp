#pragma once
// Moving between scenes: the loading screen, the saved-scene starter, next-level and replay
// buttons, pause and continue, the restart button and the back-key quit.
//
// Each is a component placed in a scene; buttons call its public operation through their click
// event. They keep their own small state in the preference store ("LOAD_SCENE_NUMBER", "LVL")
// and never talk to the level controller. Scene switches requested here happen at the end of
// the frame (World::load_scene).
//
//   Loading_Fill       before its first frame sets time scale 1 and starts WaitFor_LoadingBar:
//                      each step waits 0.01 s of scaled time (one frame in practice) and adds 1 to
//                      Fill_Value; at 98 or more it opens All_Scene_name[LOAD_SCENE_NUMBER] (the
//                      first name, and stores 0, when the stored number is outside the list).
//                      Every frame the bar's fill amount is Fill_Value / 100.
//   Starter            before its first frame opens the build index stored under "LVL" (1 when
//                      missing).
//   NextLevel::Load    opens build index b + 1 (1 once b + 1 reaches 16, or the length of a shorter
//                      build list), stores "LVL" (always a scene the list holds), hides panel.
//   Replay::Reload     reopens the active scene by name, hides panel.
//   Pause::pause       shows panel, deactivates the music object, time scale 0.
//   Continue::continueGame  time scale 1, activates the music object, hides panel.
//   Scene_RELOAD_TEST::BT_Restart  opens build index 0.
//   ExitToMenu         quits when the back key (Escape) went down this frame.
// Missing panel or music references are skipped; an empty All_Scene_name is reported once at
// start-up and the loading screen then stays where it is (a level-data fault, nothing to open).

#include <string>
#include <vector>

#include "platform/core/component.hpp"
#include "platform/core/ref.hpp"
#include "platform/core/type_info.hpp"
#include "platform/ui/image.hpp"

namespace fr::game {

class Loading_Fill : public Component {
  public:
    Ref<ui::Image> Loading_FillBar;
    float Fill_Value = 0;  ///< percent
    std::vector<std::string> All_Scene_name;

    static void describe(TypeInfo<Loading_Fill>& t);
    void start() override;
    void update() override;

  private:
    Task WaitFor_LoadingBar();
    void open_scene();
};

class Starter : public Component {
  public:
    static void describe(TypeInfo<Starter>&) {}
    void start() override;
};

class NextLevel : public Component {
  public:
    Ref<SceneObject> panel;
    static void describe(TypeInfo<NextLevel>& t);
    void Load();
};

class Replay : public Component {
  public:
    Ref<SceneObject> panel;
    static void describe(TypeInfo<Replay>& t);
    void Reload();
};

class Pause : public Component {
  public:
    Ref<SceneObject> audioSource;
    Ref<SceneObject> panel;
    static void describe(TypeInfo<Pause>& t);
    void pause();
};

class Continue : public Component {
  public:
    Ref<SceneObject> panel;
    Ref<SceneObject> audioSource;
    static void describe(TypeInfo<Continue>& t);
    void continueGame();
};

class Scene_RELOAD_TEST : public Component {
  public:
    static void describe(TypeInfo<Scene_RELOAD_TEST>& t);
    void BT_Restart();
};

class ExitToMenu : public Component {
  public:
    static void describe(TypeInfo<ExitToMenu>&) {}
    void update() override;
};

/// Registers the scene-navigation components.
void register_scene_navigation_types(TypeRegistry& registry);

}  // namespace fr::game
