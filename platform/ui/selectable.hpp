#pragma once
// Pressable widgets: Button and Toggle, on the Selectable base (the interactable flag and the
// press itself).
//
// A selectable takes the presses that go down on its object's RectNode rectangle (and those that
// reach it from a raycast-target graphic on its object or below it, graphic.hpp). How a press
// becomes a click — what a phone player expects of a button:
//   - the press goes down on the widget: the widget is held (and no collider behind it is
//     tapped, whatever happens next);
//   - the finger lifts while over the same widget, with no other widget on top of it there: the
//     click happens, in the first step of the frame in which the release is seen (before the
//     frame's physics, taps and updates); a press and release in one frame click in that frame's
//     tap step;
//   - the finger lifts elsewhere (slid off the button): nothing happens — the player's way to
//     take back a press.
// So the headless runner's tap (press in frame N, release in frame N + 1) clicks in frame N + 1.
// A widget that is not interactable still takes presses (a greyed-out button is not a hole in
// the interface) but never clicks; one that stops being interactable, or running, while held
// does not click either.
//
// Button: "interactable" (true), "onClick" (a list of calls, fired in order on each click).
// Toggle: "interactable", "isOn" (false), "graphic" (an object shown while on and hidden while
// off, e.g. the check mark; optional), "onValueChanged" (calls that receive the new value).
// A click flips a toggle; set_is_on() changes it from code and, like a click, fires
// onValueChanged when the value changes.
// Drawing: a selectable draws nothing itself; its object's graphics (an Image background, a
// TextLabel caption) are drawn, tinted by the drawer with a grey (0.78, 0.78, 0.78, 0.5) multiply
// while the widget is not interactable.

#include "platform/core/event.hpp"
#include "platform/core/ref.hpp"
#include "platform/core/scene_object.hpp"
#include "platform/core/type_info.hpp"

namespace fr::ui {

class Selectable : public Component {
  public:
    bool interactable() const { return interactable_; }
    void set_interactable(bool interactable) { interactable_ = interactable; }

    /// A completed press: the widget's effect when interactable and running (does nothing else).
    void click();

    void wake() override;

  protected:
    virtual void on_click() = 0;
    template <class T>
    static void describe_selectable(TypeInfo<T>& t) {
        t.field("interactable", &Selectable::interactable_);
    }

  private:
    bool interactable_ = true;
};

class Button : public Selectable {
  public:
    Event<> on_click_;  ///< "onClick" (on_click() is the hook that raises it)

    static void describe(TypeInfo<Button>& t);

  protected:
    void on_click() override;
};

class Toggle : public Selectable {
  public:
    Ref<SceneObject> graphic;      ///< "graphic"
    Event<bool> on_value_changed;  ///< "onValueChanged"

    static void describe(TypeInfo<Toggle>& t);
    bool is_on() const { return is_on_; }
    /// Changes the value; shows or hides the graphic; fires onValueChanged when it changed.
    void set_is_on(bool on);
    void wake() override;

  protected:
    void on_click() override;

  private:
    void show_graphic();
    bool is_on_ = false;
};

}  // namespace fr::ui
