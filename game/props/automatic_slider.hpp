#pragma once
// AutomaticSlider: a value from 0 to 1 that runs over `duration` seconds, forwards or backwards,
// optionally bouncing between the ends and smoothed, and reports itself every physics step
// through onValueChanged (typically to PositionInterpolator.Interpolate).
//
// Idle and running: the slider disables itself when it wakes and runs only while something
// enables it (a DetectionZone's event, a button). Every physics step while enabled:
//   delta = step / duration;
//   running backwards (Reversed): value −= delta; at 0 or below it bounces to min(−value, 1)
//     and runs forwards when autoReverse is on, else stops at exactly 0 and disables itself;
//   running forwards: value += delta; at 1 or more it bounces to max(2 − value, 0) and runs
//     backwards when autoReverse is on, else stops at exactly 1 and disables itself;
//   then onValueChanged(smoothstep ? 3v² − 2v³ : v), also in the step in which it stops.
// `value` stays where it is while idle, so a later enable continues from there; setting
// Reversed before enabling chooses the direction. Listeners run synchronously in the step.
//
// Level data can call `Reversed` and `AutoReverse` with a bool, and set the component's
// `enabled` flag. Editor range: duration 0.01 or more (the loader clamps, with a warning).

#include "platform/core/component.hpp"
#include "platform/core/event.hpp"
#include "platform/core/type_info.hpp"

namespace fr::game {

class AutomaticSlider : public Component {
  public:
    // Level data
    float duration = 1;           ///< seconds for a full run from 0 to 1
    Event<float> onValueChanged;  ///< the reported value, every step while running
    bool autoReverse = false;     ///< bounce at the ends instead of stopping
    bool smoothstep = false;      ///< report the smoothed value instead of the linear one
    // State
    float value = 0;  ///< the linear value, 0 to 1

    static void describe(TypeInfo<AutomaticSlider>& t);

    /// Direction: false runs towards 1, true towards 0.
    bool Reversed() const { return reversed_; }
    void SetReversed(bool reversed) { reversed_ = reversed; }
    bool AutoReverse() const { return autoReverse; }
    void SetAutoReverse(bool bounce) { autoReverse = bounce; }
    /// 3 × value² − 2 × value³.
    float SmoothedValue() const;

    void wake() override;
    void physics_step() override;

  private:
    bool reversed_ = false;
};

}  // namespace fr::game
