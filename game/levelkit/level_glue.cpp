/*
 * Three components that each turn a condition into an event raised once: a score reached, a number
 * of departures counted, the level started. Each sets its flag before invoking the event, so a
 * listener that leads back into the same method cannot raise it a second time.
 */
#include "game/levelkit/level_glue.hpp"

#include <string>

#include "game/flow/game_manager.hpp"
#include "platform/core/log.hpp"
#include "platform/core/scene_object.hpp"

namespace fr::game {

// ---------------------------------------------------------------- TargetScoreEvent

void TargetScoreEvent::describe(TypeInfo<TargetScoreEvent>& t) {
    t.field("onTargetReached", &TargetScoreEvent::on_target_reached);
    t.state("raised", &TargetScoreEvent::raised);
}

void TargetScoreEvent::update() {
    if (raised_) return;
    const Game_Manager* gm = Game_Manager::instance.get();
    // Only a running attempt can be won: LVL_Complete ignores calls before the start tap and
    // after an outcome, and a raise spent there would never come again.
    if (!gm || !gm->IS_GAME_RUNNING) return;
    // Reaching the target exactly is enough. Until then the test simply runs again on the next
    // update.
    if (gm->Current_Score < gm->Target_Score_Count) return;
    raised_ = true;
    on_target_reached.invoke();
}

// ---------------------------------------------------------------- DepartureCounter

void DepartureCounter::describe(TypeInfo<DepartureCounter>& t) {
    t.field("expected", &DepartureCounter::expected);
    t.field("onAllDeparted", &DepartureCounter::on_all_departed);
    t.state("departed", &DepartureCounter::departed);
    t.state("complete", &DepartureCounter::complete);
    t.call("Departed", &DepartureCounter::Departed);
}

void DepartureCounter::start() {
    if (expected >= 1) return;
    // Nothing here clears this flag, so correcting expected later does not bring the event back.
    refused_ = true;
    log::error("DepartureCounter on '" + object().name() + "': expected is " + std::to_string(expected) +
               "; it must be 1 or more (the number of departures that complete the level), so "
               "onAllDeparted is never raised");
}

void DepartureCounter::Departed() {
    // Counts even after completion or refusal: with expected at 3, the third call raises the event
    // and a fourth only takes departed_ to 4.
    ++departed_;
    // Testing expected again covers a call that arrives before start has checked it.
    if (complete_ || refused_ || expected < 1 || departed_ < expected) return;
    complete_ = true;
    on_all_departed.invoke();
}

// ---------------------------------------------------------------- LevelStartEvent

void LevelStartEvent::describe(TypeInfo<LevelStartEvent>& t) {
    t.field("onLevelStart", &LevelStartEvent::on_level_start);
    t.state("raised", &LevelStartEvent::raised);
}

void LevelStartEvent::start() {
    // A start that finds the flag already set raises nothing.
    if (raised_) return;
    raised_ = true;
    on_level_start.invoke();
}

}  // namespace fr::game
