#pragma once
// Level-design glue: two small components a level file uses to end an attempt when its own
// mechanic has no finish of its own. They hold no game rules; they watch or count and raise a
// level-data event, which the level file wires to Game_Manager's LVL_Complete (or anything else).
//
//   TargetScoreEvent   raises onTargetReached once, in the first frame in which the attempt is
//                      running and Game_Manager's Current_Score has reached Target_Score_Count
//                      (a walker pen: every matched pair scores, the last one wins). Nothing
//                      happens without a Game_Manager instance, before the start tap, while
//                      paused or after an outcome; it raises at most once per attempt (each
//                      attempt is a fresh scene load). A target of 0 or less is reached at the
//                      start tap.
//   DepartureCounter   counts departures (Departed, called by level data: a lift's leaving tween
//                      on completion, a runner that escaped) and raises onAllDeparted once, when
//                      the count reaches `expected`. Further departures are counted and raise
//                      nothing. An `expected` below 1 is refused with one error naming the object
//                      at start, and the counter never raises.
//
//   LevelStartEvent    raises onLevelStart once, in the level's first frame (when it starts,
//                      before the start tap): calls a level needs at its opening, such as starting
//                      a mechanic's tutorial (a passenger's set_Number_ID).
//
// Level data: TargetScoreEvent.onTargetReached (event); DepartureCounter.expected (integer),
// DepartureCounter.onAllDeparted (event); LevelStartEvent.onLevelStart (event). Run-time state,
// read-only: TargetScoreEvent.raised, DepartureCounter.departed and .complete,
// LevelStartEvent.raised. Main thread only; the watch is tested in the frame
// update, so a pair matched by a tap wins in the same frame.

#include "platform/core/component.hpp"
#include "platform/core/event.hpp"
#include "platform/core/type_info.hpp"

namespace fr::game {

class TargetScoreEvent : public Component {
  public:
    /// Level data: the calls made when the target is reached.
    Event<> on_target_reached;

    static void describe(TypeInfo<TargetScoreEvent>& t);
    void update() override;

    /// The event has been raised in this attempt.
    bool raised() const { return raised_; }

  private:
    bool raised_ = false;
};

class DepartureCounter : public Component {
  public:
    /// Level data: how many departures complete the count (the number of lifts, of runners).
    int expected = 1;
    /// Level data: the calls made when the count reaches `expected`.
    Event<> on_all_departed;

    static void describe(TypeInfo<DepartureCounter>& t);
    void start() override;

    /// One more departure; the one that reaches `expected` raises onAllDeparted.
    void Departed();

    int departed() const { return departed_; }
    /// onAllDeparted has been raised.
    bool complete() const { return complete_; }

  private:
    int departed_ = 0;
    bool complete_ = false;
    bool refused_ = false;
};

class LevelStartEvent : public Component {
  public:
    /// Level data: the calls made in the level's first frame.
    Event<> on_level_start;

    static void describe(TypeInfo<LevelStartEvent>& t);
    void start() override;

    bool raised() const { return raised_; }

  private:
    bool raised_ = false;
};

}  // namespace fr::game
