/*
 * Drives a looping frame animation and a button that unlocks by toggle count. The animation is a
 * chain of short tasks: each waits, shows one frame and starts its successor, while on_enable()
 * begins the chain and on_disable() cuts it. The button gate keeps a running count that each
 * toggle event moves up or down by one.
 */
#include "game/frontend/interface_behaviours.hpp"

#include "platform/core/log.hpp"

namespace fr::game {

// ---------------------------------------------------------------- GIF_Animation

void GIF_Animation::describe(TypeInfo<GIF_Animation>& t) {
    t.field("All_Img", &GIF_Animation::All_Img).field("index", &GIF_Animation::index);
    t.state("shownFrame", &GIF_Animation::shown_frame);
}

void GIF_Animation::on_enable() {
    if (!All_Img.empty()) start_task(GIF_Animation_delay());
}

void GIF_Animation::on_disable() {
    // One pending step per enable: a plain component disable ends it as a deactivation does.
    stop_all_tasks();
}

Task GIF_Animation::GIF_Animation_delay() {
    co_await wait(k_frame_delay);
    show_next();
    // Tested again because the list may have been emptied during the wait; the chain then ends,
    // and only another enable restarts it.
    if (!All_Img.empty()) start_task(GIF_Animation_delay());
}

void GIF_Animation::show_next() {
    const int count = static_cast<int>(All_Img.size());
    if (count == 0) return;
    // Wrap first: an index from level data (or a list made shorter) never reads past the end.
    int i = index % count;
    // The remainder keeps the sign of index in C++: with 4 frames, -1 % 4 is -1 and becomes 3, the
    // last frame, while 9 becomes 1 without this step.
    if (i < 0) i += count;
    if (auto* image = object().get_component<ui::RawImage>()) {
        image->set_texture(All_Img[static_cast<std::size_t>(i)]);
    } else if (!reported_missing_image_) {
        reported_missing_image_ = true;
        log::error("GIF_Animation on '" + object().name() +
                   "': the object has no RawImage to show the frames on");
    }
    shown_frame_ = i;
    // Stores an index already inside the list: after frame 3 of 4 comes 0, after frame 1 comes 2.
    index = i >= count - 1 ? 0 : i + 1;
}

// ---------------------------------------------------------------- TogglesCheck

void TogglesCheck::describe(TypeInfo<TogglesCheck>& t) {
    t.state("_nbToggleOn", &TogglesCheck::_nbToggleOn);
    t.call("OnSwitch", &TogglesCheck::OnSwitch);
}

void TogglesCheck::start() {
    auto* button = object().get_component<ui::Button>();
    buttonComponent = button ? Ref<ui::Button>(*button) : Ref<ui::Button>();
    if (!button) {
        log::error("TogglesCheck on '" + object().name() + "': the object has no Button to gate");
        return;
    }
    button->set_interactable(false);
}

void TogglesCheck::OnSwitch(bool on) {
    _nbToggleOn += on ? 1 : -1;
    // Recomputed on every switch, so the third toggle going on unlocks the button and dropping
    // back to two locks it again. Without a button the count still runs.
    if (buttonComponent) buttonComponent->set_interactable(_nbToggleOn > 2);
}

// ---------------------------------------------------------------- placeholders

void UIState::describe(TypeInfo<UIState>& t) {
    t.field("logScroller", &UIState::logScroller);
}

}  // namespace fr::game
