#pragma once
// The glue that makes the win and fail dialogs tell the truth about the attempt that just ended.
// Game_Manager only switches the dialogs on; what they show is read here, from the attempt's
// state, at the moment each dialog opens (its enable hook).
//
// Fail_Dialog_Title, on the fail dialog: shows exactly one of its titles, by the reason of the
// failure, tested in this order:
//   lives_lost       Check_Point_Life ≤ 0                         ("Out of lives!")
//   time_over        IS_TimeOVer and the clock at 0                ("Time over!")
//   failed           IS_TimeOVer with time left (a runner's hazard) ("Level failed")
//   lift_overloaded  the level index is in Lift_Levels            ("Lift overloaded!")
//   target_missed    the score is below the target (a finish too early)
//   failed           anything else
// A missing title falls back to Failed_Title. The extra-time offer (Extra_Time_Offer) shows only
// for a time-over in a level listed in Extra_Time_Levels: fifteen more seconds help only where
// the player can still act after them (tap levels); the rolling body and the swipe runner stay
// still after extra time, and a failure from lives or a lift comes straight back.
// Button layout: Buttons lists the dialog's buttons top to bottom in the places they were
// authored in (the slots). Each time the dialog opens, the buttons shown fill the slots from the
// top, and Panel (the dialog's backdrop) loses the height of the slots left empty at its bottom
// edge, so a hidden offer leaves no hole between the message and the Retry button.
//   {"type": "Fail_Dialog_Title", "Time_Over_Title": {"ref": "fail_time"}, "Lives_Lost_Title": …,
//    "Overload_Title": …, "Target_Missed_Title": …, "Failed_Title": …,
//    "Extra_Time_Offer": {"ref": "more_time"}, "Extra_Time_Levels": [0, 2, 4, 6, 7, 9],
//    "Lift_Levels": [2, 7], "Buttons": [{"ref": "more_time"}, {"ref": "retry_btn"}],
//    "Panel": {"ref": "fail_panel"}}
//
// Win_Dialog_Summary, on the win dialog: the stars earned (the Gameplay_Star entries still shown:
// the fast clock takes stars away) drawn with Earned_Sprite, the rest with Missed_Sprite, and the
// coin total of the scene's coin counter on Coin_TXT.
//   {"type": "Win_Dialog_Summary", "Star_Images": [{"ref": "win_star0"}, …],
//    "Earned_Sprite": "textures/ui/Star.png", "Missed_Sprite": "textures/ui/Star_Empty.png",
//    "Coin_TXT": {"ref": "win_coin_txt"}}
//
// Without a Game_Manager instance both leave their dialog as it is. Read-only state: "reason"
// and "stars", what each showed last.

#include <string>
#include <vector>

#include "platform/core/component.hpp"
#include "platform/core/ref.hpp"
#include "platform/core/scene_object.hpp"
#include "platform/core/type_info.hpp"
#include "platform/math/vec.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/rect_node.hpp"
#include "platform/ui/text_label.hpp"

namespace fr::game {

class Game_Manager;

class Fail_Dialog_Title : public Component {
  public:
    // Level data
    Ref<SceneObject> Time_Over_Title;
    Ref<SceneObject> Lives_Lost_Title;
    Ref<SceneObject> Overload_Title;
    Ref<SceneObject> Target_Missed_Title;
    Ref<SceneObject> Failed_Title;
    Ref<SceneObject> Extra_Time_Offer;
    std::vector<int> Extra_Time_Levels;
    std::vector<int> Lift_Levels;
    std::vector<Ref<ui::RectNode>> Buttons;
    Ref<ui::RectNode> Panel;

    // State: the reason shown last ("" before the dialog first opened); how many of Buttons
    // the dialog showed last.
    std::string reason;
    int buttons_shown = 0;

    static void describe(TypeInfo<Fail_Dialog_Title>& t);
    void on_enable() override;

    /// The reason of the failure of `gm`'s attempt, by the rules above.
    std::string reason_of(const Game_Manager& gm) const;

  private:
    void lay_out_buttons();

    // The authored places, read when the dialog first opens.
    bool slots_read_ = false;
    std::vector<float> slot_y_;
    Vec2 panel_position_, panel_size_;
};

class Win_Dialog_Summary : public Component {
  public:
    // Level data
    std::vector<Ref<ui::Image>> Star_Images;
    ui::TextureAsset Earned_Sprite;
    ui::TextureAsset Missed_Sprite;
    Ref<ui::TextLabel> Coin_TXT;

    // State: the stars shown last.
    int stars = 0;

    static void describe(TypeInfo<Win_Dialog_Summary>& t);
    void on_enable() override;
};

}  // namespace fr::game
