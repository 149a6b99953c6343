/*
 * Turns lasting state on runners and ragdoll parts into one-time level events. Both counters
 * gather what they watch in start(), poll it in update(), and mark handled entries in seen_, which
 * runs parallel to the watched list. The splash counter filters once more by ragdoll, since
 * several parts can belong to the same one.
 */
#include "game/arcade/arcade_glue.hpp"

#include <algorithm>

#include "game/arcade/ragdoll_hazards.hpp"
#include "game/arcade/skat_tap_control.hpp"
#include "game/flow/game_manager.hpp"

namespace fr::game {

namespace {

bool attempt_running() {
    const Game_Manager* gm = Game_Manager::instance.get();
    return gm && gm->IS_GAME_RUNNING;
}

/// Adds `o` to the list unless it is there; true when it was new.
bool count_once(std::vector<Ref<SceneObject>>& counted, SceneObject& o) {
    if (std::any_of(counted.begin(), counted.end(), [&](const Ref<SceneObject>& r) { return r.get() == &o; }))
        return false;
    counted.emplace_back(&o);
    return true;
}

}  // namespace

void Runner_Escape_Counter::describe(TypeInfo<Runner_Escape_Counter>& t) {
    t.field("Runners", &Runner_Escape_Counter::Runners);
    t.field("onEscape", &Runner_Escape_Counter::on_escape);
    t.state("escapes", &Runner_Escape_Counter::escapes);
}

void Runner_Escape_Counter::start() {
    if (Runners.empty()) {
        std::vector<Skat_Tap_Control*> found;
        const SceneObject& scope = transform().parent() ? transform().parent()->object() : object();
        scope.get_components_in_children(found, true);
        for (Skat_Tap_Control* r : found) Runners.emplace_back(r);
    }
    // Sized once, so an entry added to Runners after this lies past the end of seen_ and update()
    // does not look at it.
    seen_.assign(Runners.size(), false);
}

void Runner_Escape_Counter::update() {
    for (std::size_t i = 0; i < Runners.size() && i < seen_.size(); ++i) {
        const Skat_Tap_Control* r = Runners[i].get();
        if (seen_[i] || !r || !r->escaped()) continue;
        seen_[i] = true;
        ++escapes_;
        on_escape.invoke();
    }
}

void RagDoll_Splash_Counter::describe(TypeInfo<RagDoll_Splash_Counter>& t) {
    t.field("onSplash", &RagDoll_Splash_Counter::on_splash);
    t.state("splashes", &RagDoll_Splash_Counter::splashes);
}

void RagDoll_Splash_Counter::start() {
    std::vector<RagDoll_Collider*> found;
    const SceneObject& scope = transform().parent() ? transform().parent()->object() : object();
    scope.get_components_in_children(found, true);
    for (RagDoll_Collider* p : found) parts_.emplace_back(p);
    seen_.assign(parts_.size(), false);
    counted_.reserve(parts_.size());
}

void RagDoll_Splash_Counter::update() {
    for (std::size_t i = 0; i < parts_.size(); ++i) {
        const RagDoll_Collider* part = parts_[i].get();
        if (seen_[i] || !part || !part->touched_water()) continue;
        seen_[i] = true;
        // The part is already marked as seen, so a touch outside a running attempt is used up.
        // Otherwise touched_water(), which stays true, would be counted as soon as an attempt
        // starts.
        if (!attempt_running()) continue;
        // If an arm and then a leg of one ragdoll touch water, both give the same entry: the arm
        // raises the event, the leg finds the entry listed and adds nothing.
        if (count_once(counted_, part->ragdoll_entry())) on_splash.invoke();
    }
}

}  // namespace fr::game
