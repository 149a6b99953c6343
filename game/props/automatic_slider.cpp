/*
 * Advances a value by a fixed share each physics step and passes it to listeners, with the
 * component's enabled flag as the run switch. The ends are handled before the event fires, so
 * listeners get the bounced or stopped value and not the overshoot.
 */
#include "game/props/automatic_slider.hpp"

#include <algorithm>

#include "platform/core/time.hpp"

namespace fr::game {

void AutomaticSlider::describe(TypeInfo<AutomaticSlider>& t) {
    using S = AutomaticSlider;
    t.field("duration", &S::duration).min(0.01);
    t.field("onValueChanged", &S::onValueChanged);
    t.field("autoReverse", &S::autoReverse);
    t.field("smoothstep", &S::smoothstep);
    t.state("value", &S::value);
    t.state("Reversed", &S::Reversed);
    t.state("SmoothedValue", &S::SmoothedValue);
    t.call("Reversed", &S::SetReversed);
    t.call("AutoReverse", &S::SetAutoReverse);
}

float AutomaticSlider::SmoothedValue() const {
    return 3 * value * value - 2 * value * value * value;
}

// It runs only while something enables it.
void AutomaticSlider::wake() {
    set_enabled(false);
}

void AutomaticSlider::physics_step() {
    const float delta = time().fixed_delta() / duration;
    if (reversed_) {
        value -= delta;
        if (value <= 0) {
            if (autoReverse) {
                value = std::min(-value, 1.0f);
                reversed_ = false;
            } else {
                value = 0;
                set_enabled(false);
            }
        }
    } else {
        value += delta;
        if (value >= 1) {
            if (autoReverse) {
                // The overshoot is folded back, so 1.03 becomes 0.97. The bound matters when one
                // step exceeds a full run: duration 0.01 with a 0.02 s step adds 2, and 0.5 would
                // otherwise end at −0.5.
                value = std::max(2 - value, 0.0f);
                reversed_ = true;
            } else {
                value = 1;
                set_enabled(false);
            }
        }
    }
    // Smoothing shapes only the report; the linear value is what advances.
    onValueChanged.invoke(smoothstep ? SmoothedValue() : value);
}

}  // namespace fr::game
