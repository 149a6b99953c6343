#pragma once
// Small interface behaviours: a looping frame animation, a toggle-count gate for a button, and
// two behaviour-free components that interface layouts may refer to.
//
// GIF_Animation: while running, shows the textures of All_Img one after the other on the RawImage
// of its own object, one every 0.05 s of scaled game time (20 frames per second; frozen while
// paused); the first frame appears 0.05 s after it starts running. `index` is the next frame to
// show: level data sets where it begins, and it survives a disable, so a re-enabled animation
// continues where it stopped. An index outside the list (level data, or a list made shorter)
// wraps round the list before it is used. An empty list does nothing; a missing RawImage is
// reported once and the animation keeps counting. Run-time state: "shownFrame" (-1 before the
// first frame).
//
// TogglesCheck: before its first frame makes the Button on its own object not interactable; each
// toggle of the group calls OnSwitch(on) from its value-changed event, and the button is
// interactable exactly while more than two of them are on. Every toggle is expected to start
// off. Run-time state: "_nbToggleOn".
//
// UIState (logScroller: an object, unused) and InputSystemWarning carry no behaviour.

#include <vector>

#include "platform/core/component.hpp"
#include "platform/core/ref.hpp"
#include "platform/core/type_info.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/selectable.hpp"

namespace fr::game {

class GIF_Animation : public Component {
  public:
    static constexpr float k_frame_delay = 0.05f;

    std::vector<ui::TextureAsset> All_Img;
    int index = 0;

    static void describe(TypeInfo<GIF_Animation>& t);
    void on_enable() override;
    void on_disable() override;

    int shown_frame() const { return shown_frame_; }

  private:
    Task GIF_Animation_delay();
    void show_next();
    int shown_frame_ = -1;
    bool reported_missing_image_ = false;
};

class TogglesCheck : public Component {
  public:
    Ref<ui::Button> buttonComponent;
    int _nbToggleOn = 0;

    static void describe(TypeInfo<TogglesCheck>& t);
    void start() override;
    void OnSwitch(bool on);
};

class UIState : public Component {
  public:
    Ref<SceneObject> logScroller;
    static void describe(TypeInfo<UIState>& t);
};

class InputSystemWarning : public Component {
  public:
    static void describe(TypeInfo<InputSystemWarning>&) {}
};

}  // namespace fr::game
