#include "game/flow/dialog_open_tween.hpp"

#include <algorithm>

#include "platform/core/prefs.hpp"
#include "platform/core/world.hpp"

namespace fr::game {
namespace {

/// Rises past 1 a little, then settles (the "back" ease with its usual overshoot constant).
float ease_out_back(float p) {
    constexpr float c1 = 1.70158f, c3 = c1 + 1;
    const float q = p - 1;
    return 1 + c3 * q * q * q + c1 * q * q;
}

}  // namespace

void Dialog_Open_Tween::describe(TypeInfo<Dialog_Open_Tween>& t) {
    t.field("Content", &Dialog_Open_Tween::Content);
    t.field("Backdrop", &Dialog_Open_Tween::Backdrop);
    t.field("Open_Sound", &Dialog_Open_Tween::Open_Sound);
    t.field("Duration", &Dialog_Open_Tween::Duration);
    t.field("Slide_From", &Dialog_Open_Tween::Slide_From);
    t.state("progress", &Dialog_Open_Tween::progress);
}

void Dialog_Open_Tween::on_enable() {
    // The authored layout is the resting state; take it once, before the first entrance moves it.
    if (!captured_) {
        if (Content) content_rest_ = Content->anchored_position;
        if (Backdrop) backdrop_alpha_ = Backdrop->color.a;
        captured_ = true;
    }
    elapsed_ = 0;
    apply();
    if (Open_Sound && prefs().get_int("SoundOnOff") == 0) Open_Sound->play();
}

void Dialog_Open_Tween::update() {
    if (elapsed_ >= Duration) return;
    elapsed_ += world().time().unscaled_delta();
    apply();
}

float Dialog_Open_Tween::progress() const {
    return Duration > 0 ? std::clamp(elapsed_ / Duration, 0.0f, 1.0f) : 1.0f;
}

void Dialog_Open_Tween::apply() {
    const float p = progress();
    if (Content)
        Content->anchored_position = {content_rest_.x, content_rest_.y - Slide_From * (1 - ease_out_back(p))};
    if (Backdrop) Backdrop->color.a = backdrop_alpha_ * std::min(1.0f, p * 1.5f);
}

}  // namespace fr::game
