#pragma once
// RED_GREEN_Light: a traffic signal that swaps a red and a green lamp every 5.2 s and shows the
// seconds left in the phase.
//
// When enabled: Timer_TEMP = 5, the red lamp on and the green one off, and the cycle starts
// (Wait_For_RED_GREED, in scaled game time): the text reads "05", then one second later "04", …,
// "00" five seconds after the start; 0.2 s after that the lamps swap and the text reads "05"
// again. Every phase, red or green, lasts 5.2 s; the first one after enabling is red. Numbers are
// written with at least two digits ("00" format).
//
// A tap runner fails the level when it touches an active object tagged "Signal_RED" (rule B of
// Skat_Tap_Control): tagging the red lamp, with a trigger volume across the lanes, makes the
// signal dangerous only during the red phase (inactive objects report no contacts).
//
// The cycle runs while the component runs: deactivating the object or disabling the component
// stops it, and enabling it again starts a fresh red phase with "05"; there is never more than one
// cycle. Pausing the game (time scale 0) freezes it.
//
// Level data, in declaration order: RED_Light_Obj, Green_Light_Obj (objects), Timer_TXT (text
// label), Timer_TEMP (integer, 5; also run-time state: the seconds left). The three references
// are required; a missing one is reported once when the signal is enabled, and the rest of the
// signal still works. Main thread only.

#include "platform/core/component.hpp"
#include "platform/core/ref.hpp"
#include "platform/core/scene_object.hpp"
#include "platform/core/type_info.hpp"
#include "platform/ui/text_label.hpp"

namespace fr::game {

class RED_GREEN_Light : public Component {
  public:
    static constexpr int k_phase_seconds = 5;
    static constexpr float k_swap_delay = 0.2f;

    Ref<SceneObject> RED_Light_Obj;
    Ref<SceneObject> Green_Light_Obj;
    Ref<ui::TextLabel> Timer_TXT;
    int Timer_TEMP = k_phase_seconds;

    static void describe(TypeInfo<RED_GREEN_Light>& t);
    void on_enable() override;
    void on_disable() override;

    /// Run-time: the red lamp is on.
    bool is_red() const { return RED_Light_Obj && RED_Light_Obj->active_self(); }

  private:
    Task Wait_For_RED_GREED();
    void show_seconds();
    TaskId cycle_ = 0;
    bool reported_ = false;
};

}  // namespace fr::game
