#pragma once
// Level-design glue of the arcade levels: they count what the hazards do and raise a level-data
// event, which the level file wires to the level controller (Game_Manager.Target_Score_Increase,
// with a TargetScoreEvent of game/levelkit completing the level at the target) or to a
// DepartureCounter. They hold no rules of the mechanics themselves.
//
//   Runner_Escape_Counter in a tap-runner level: raises onEscape once per runner that has
//                         escaped at the screen edge (rule D of Skat_Tap_Control), in the frame
//                         update of the frame it escaped in. It watches `Runners` (level data),
//                         or, when that list is empty, every Skat_Tap_Control below its own parent
//                         (the environment), found before the first frame. (Watching rather than
//                         sharing the trigger: the runner switches its collider off in that very
//                         callback, so a second listener on the trigger could miss it.)
//   RagDoll_Splash_Counter in a ragdoll level: raises onSplash once per ragdoll (its entry under
//                         the holder, see RagDoll_Collider) when a first part of it has touched
//                         water while the attempt runs, in the frame update after the contact. It
//                         watches every RagDoll_Collider below its own parent (the environment),
//                         found before the first frame.
// Runners escape only while the attempt runs; splashes without a Game_Manager, before the start
// tap and after an outcome are not counted.
//
// Level data: Runner_Escape_Counter.Runners (list of Skat_Tap_Control), onEscape / onSplash
// (events). Run-time state (read-only): escapes / splashes.
// Main thread only.

#include <vector>

#include "platform/core/component.hpp"
#include "platform/core/event.hpp"
#include "platform/core/ref.hpp"
#include "platform/core/scene_object.hpp"
#include "platform/core/type_info.hpp"

namespace fr::game {

class Skat_Tap_Control;

class Runner_Escape_Counter : public Component {
  public:
    std::vector<Ref<Skat_Tap_Control>> Runners;
    Event<> on_escape;

    static void describe(TypeInfo<Runner_Escape_Counter>& t);
    void start() override;
    void update() override;

    int escapes() const { return escapes_; }

  private:
    std::vector<bool> seen_;  // per entry of Runners: its escape was counted
    int escapes_ = 0;
};

class RagDoll_Collider;

class RagDoll_Splash_Counter : public Component {
  public:
    Event<> on_splash;

    static void describe(TypeInfo<RagDoll_Splash_Counter>& t);
    void start() override;
    void update() override;

    int splashes() const { return static_cast<int>(counted_.size()); }

  private:
    std::vector<Ref<RagDoll_Collider>> parts_;
    std::vector<bool> seen_;                 // per part: its touch was looked at
    std::vector<Ref<SceneObject>> counted_;  // ragdoll entries counted
};

}  // namespace fr::game
