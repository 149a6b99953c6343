/*
 * Gates a press through the checks in click(), then hands it to the widget's own on_click(): a
 * button fires its calls, a toggle flips its value.
 */
#include "platform/ui/selectable.hpp"

#include "platform/core/world.hpp"
#include "platform/ui/ui_system.hpp"

namespace fr::ui {

void Selectable::wake() {
    world().system<UiSystem>();
}

void Selectable::click() {
    if (!interactable_ || !is_active_and_enabled()) return;
    on_click();
}

void Button::describe(TypeInfo<Button>& t) {
    describe_selectable(t);
    t.field("onClick", &Button::on_click_);
}

void Button::on_click() {
    on_click_.invoke();
}

void Toggle::describe(TypeInfo<Toggle>& t) {
    describe_selectable(t);
    t.field("isOn", &Toggle::is_on_);
    t.field("graphic", &Toggle::graphic);
    t.field("onValueChanged", &Toggle::on_value_changed);
}

void Toggle::wake() {
    Selectable::wake();
    // Applies the loaded value without firing onValueChanged.
    show_graphic();
}

void Toggle::show_graphic() {
    if (SceneObject* g = graphic.get()) g->set_active(is_on_);
}

void Toggle::set_is_on(bool on) {
    // Returning early when nothing changes keeps a handler that sets the same value again from
    // firing the event endlessly.
    if (on == is_on_) return;
    is_on_ = on;
    show_graphic();
    on_value_changed.invoke(is_on_);
}

void Toggle::on_click() {
    set_is_on(!is_on_);
}

}  // namespace fr::ui
