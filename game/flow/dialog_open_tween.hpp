#pragma once
// Dialog_Open_Tween: the short entrance of a dialog — every time its object is switched on, the
// backdrop fades in and the content rises into place with a slight overshoot, and the opening
// sound plays.
//
// Level data:
//   {"type": "Dialog_Open_Tween", "Content": {"ref": "pause_content"}, "Backdrop": {"ref": "pause_dlg"},
//    "Open_Sound": {"ref": "dialog_pop"}, "Duration": 0.3, "Slide_From": 40}
// Content is the RectNode holding the dialog's panel and buttons; it starts Slide_From canvas units
// below its place and eases into it over Duration seconds (ease-out-back). Backdrop's colour alpha
// fades from 0 to its authored value over the first two thirds of that time. Open_Sound, an audio
// source, plays from its start while the sound setting is on ("SoundOnOff" 0, as Sound_Manager's
// effects). All optional.
// Read-only state: "progress" (0 as the entrance begins, 1 once it has ended).
// Time: unscaled seconds, because the pause dialog opens at time scale 0. The slide is small
// against a button's height, so a tap during the entrance still lands on the button it aims at.

#include "platform/audio/audio_source.hpp"
#include "platform/core/component.hpp"
#include "platform/core/ref.hpp"
#include "platform/core/type_info.hpp"
#include "platform/math/vec.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/rect_node.hpp"

namespace fr::game {

class Dialog_Open_Tween : public Component {
  public:
    // Level data
    Ref<ui::RectNode> Content;
    Ref<ui::Image> Backdrop;
    Ref<audio::AudioSource> Open_Sound;
    float Duration = 0.3f;
    float Slide_From = 40.0f;

    static void describe(TypeInfo<Dialog_Open_Tween>& t);
    void on_enable() override;
    void update() override;

    /// 0 when the entrance begins, 1 once it has ended.
    float progress() const;

  private:
    void apply();

    bool captured_ = false;
    Vec2 content_rest_;
    float backdrop_alpha_ = 1.0f;
    float elapsed_ = 0;
};

}  // namespace fr::game
