/*
 * Turns the state Game_Manager leaves behind into what the outcome dialogs show, working once per
 * opening from each component's enable hook. The fail side derives a reason string, picks the
 * title and the extra-time offer from it, and then closes the gaps between buttons. The win side
 * counts the surviving stars and copies the coin total. Nothing is refreshed while a dialog stays
 * open.
 */
#include "game/flow/outcome_dialogs.hpp"

#include <algorithm>

#include "game/flow/game_manager.hpp"
#include "game/frontend/coin_counter.hpp"
#include "platform/core/world.hpp"

namespace fr::game {
namespace {

bool listed(const std::vector<int>& levels, int level) {
    return std::find(levels.begin(), levels.end(), level) != levels.end();
}

}  // namespace

// ---------------------------------------------------------------- Fail_Dialog_Title

void Fail_Dialog_Title::describe(TypeInfo<Fail_Dialog_Title>& t) {
    t.field("Time_Over_Title", &Fail_Dialog_Title::Time_Over_Title);
    t.field("Lives_Lost_Title", &Fail_Dialog_Title::Lives_Lost_Title);
    t.field("Overload_Title", &Fail_Dialog_Title::Overload_Title);
    t.field("Target_Missed_Title", &Fail_Dialog_Title::Target_Missed_Title);
    t.field("Failed_Title", &Fail_Dialog_Title::Failed_Title);
    t.field("Extra_Time_Offer", &Fail_Dialog_Title::Extra_Time_Offer);
    t.field("Extra_Time_Levels", &Fail_Dialog_Title::Extra_Time_Levels);
    t.field("Lift_Levels", &Fail_Dialog_Title::Lift_Levels);
    t.field("Buttons", &Fail_Dialog_Title::Buttons);
    t.field("Panel", &Fail_Dialog_Title::Panel);
    t.state("reason", &Fail_Dialog_Title::reason);
    t.state("buttons_shown", &Fail_Dialog_Title::buttons_shown);
}

std::string Fail_Dialog_Title::reason_of(const Game_Manager& gm) const {
    if (gm.Check_Point_Life <= 0) return "lives_lost";
    // CountDown sets the clock to 0 together with the flag, so a flag with time remaining must
    // have been raised elsewhere and gets the general title.
    if (gm.IS_TimeOVer) return gm.timeValue() <= 0 ? "time_over" : "failed";
    // Tested before the score, so a failure in a lift level counts as an overload even when the
    // target was also missed.
    if (listed(Lift_Levels, gm.Current_LVL())) return "lift_overloaded";
    if (gm.Current_Score < gm.Target_Score_Count) return "target_missed";
    return "failed";
}

void Fail_Dialog_Title::on_enable() {
    const Game_Manager* gm = Game_Manager::instance.get();
    if (!gm) return;
    reason = reason_of(*gm);
    SceneObject* chosen = reason == "lives_lost"        ? Lives_Lost_Title.get()
                          : reason == "time_over"       ? Time_Over_Title.get()
                          : reason == "lift_overloaded" ? Overload_Title.get()
                          : reason == "target_missed"   ? Target_Missed_Title.get()
                                                        : nullptr;
    // Covers both the plain "failed" reason and a specific title that isn't assigned. If
    // Failed_Title is absent as well, the loop below hides every title.
    if (!chosen) chosen = Failed_Title.get();
    for (const Ref<SceneObject>& title :
         {Time_Over_Title, Lives_Lost_Title, Overload_Title, Target_Missed_Title, Failed_Title})
        if (title) title->set_active(title.get() == chosen);
    if (Extra_Time_Offer)
        Extra_Time_Offer->set_active(reason == "time_over" && listed(Extra_Time_Levels, gm->Current_LVL()));
    // Must come last: the layout reads which buttons are active, and the offer has only just been
    // switched on or off.
    lay_out_buttons();
}

void Fail_Dialog_Title::lay_out_buttons() {
    if (!slots_read_) {
        // The authored layout is the one with every button shown; later openings only move
        // buttons into these places, so reading them once keeps them whatever opened before.
        slots_read_ = true;
        for (const Ref<ui::RectNode>& b : Buttons) slot_y_.push_back(b ? b->anchored_position.y : 0.0f);
        if (Panel) {
            panel_position_ = Panel->anchored_position;
            panel_size_ = Panel->size_delta;
        }
    }
    std::size_t next = 0;
    for (const Ref<ui::RectNode>& b : Buttons) {
        // Hidden buttons take no slot, so with the first of two buttons hidden, the second moves
        // up into the first place.
        if (!b || !b->object().active_self()) continue;
        b->anchored_position.y = slot_y_[next++];
    }
    buttons_shown = static_cast<int>(next);
    if (!Panel || slot_y_.empty()) return;
    // The slots left empty are the bottom ones: the panel's bottom edge rises by the distance
    // from the last slot used to the last slot authored; its top edge stays.
    const float freed = next == 0 ? 0.0f : slot_y_[next - 1] - slot_y_.back();
    // Computed from the authored size, not the current one, so repeated openings don't shrink the
    // panel further. With slots at 100 and -50 and one button shown, 150 is freed and a height of
    // 600 becomes 450. With no button shown the authored size returns.
    Panel->size_delta.y = panel_size_.y - freed;
    // Resizing spreads around the pivot, so the position shifts to hold the top edge. With a pivot
    // of 0.5 and 150 freed, the panel moves up 75: the top stays at 300 above the authored
    // position, and the bottom rises from -300 to -150.
    Panel->anchored_position.y = panel_position_.y + freed * (1.0f - Panel->pivot.y);
}

// ---------------------------------------------------------------- Win_Dialog_Summary

void Win_Dialog_Summary::describe(TypeInfo<Win_Dialog_Summary>& t) {
    t.field("Star_Images", &Win_Dialog_Summary::Star_Images);
    t.field("Earned_Sprite", &Win_Dialog_Summary::Earned_Sprite);
    t.field("Missed_Sprite", &Win_Dialog_Summary::Missed_Sprite);
    t.field("Coin_TXT", &Win_Dialog_Summary::Coin_TXT);
    t.state("stars", &Win_Dialog_Summary::stars);
}

void Win_Dialog_Summary::on_enable() {
    const Game_Manager* gm = Game_Manager::instance.get();
    if (!gm) return;
    // Counts the stars still switched on and ignores which ones they are; empty references count
    // as lost.
    stars = static_cast<int>(std::count_if(gm->Gameplay_Star.begin(), gm->Gameplay_Star.end(),
                                           [](const Ref<SceneObject>& s) { return s && s->active_self(); }));
    // Earned stars fill from the first image: with 2 stars and 3 images, images 0 and 1 get
    // Earned_Sprite and image 2 gets Missed_Sprite.
    for (std::size_t i = 0; i < Star_Images.size(); ++i)
        if (Star_Images[i])
            Star_Images[i]->sprite = static_cast<int>(i) < stars ? Earned_Sprite : Missed_Sprite;
    // GameManager, without the underscore, is the coin counter and a different class from
    // Game_Manager. If the scene has none, the label keeps its text.
    if (Coin_TXT)
        if (const auto* counter = world().find_component<GameManager>())
            Coin_TXT->text = std::to_string(counter->coins);
}

}  // namespace fr::game
