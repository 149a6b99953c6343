#pragma once
// TapSelectable: the selection flag of a tap component that can be in Game_Manager's shared tap
// selection (Tap_Animal): the walkers' Animal_Move_Manager and the passengers'
// Elevator_Move_Manager (game/puzzles) derive from it beside Component.
//
// NOT_Match clears the flag (IS_SELECT) of every listed object's tap component through
// clear_tap_selection(), whichever of the two it carries; an object without one is skipped.

namespace fr::game {

class TapSelectable {
  public:
    virtual ~TapSelectable() = default;
    /// Sets the component's IS_SELECT to false.
    virtual void clear_tap_selection() = 0;
};

}  // namespace fr::game
