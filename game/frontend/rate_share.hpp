#pragma once
// RateUS_Share: the rate, share and more-games buttons of the interface.
//
//   User_RateUS_Click            opens the app's store page, counts the press in "RATE_CLICK_YES"
//                                (0 → 1 → 0 with "RATE_CLICK" = 1 → 1 …) and hides RateUS_Dialog
//                                0.5 s of scaled game time later (Wait_For_Dialog_Close; while the
//                                game is paused the dialog stays open). Each press starts its own wait.
//   User_RateUS_Click_NO_Button  counts in "RATE_CLICK_NO" (0 … 4, then 0 with "RATE_CLICK" = 1);
//                                it does not hide the dialog.
//   User_Share_TextURL           shares "Download <product> from <app-details address>&hl=en".
//   User_MoreGame_Click          opens the developer's store page.
// Addresses come from store_links.hpp (the store host is a setting; query values are
// percent-encoded) and the application identity (platform/device/device_info.hpp); they go out
// through the World's LinksSystem. Without a store host the store buttons do nothing (the counters
// still count). A missing RateUS_Dialog is skipped. GAME_NAME, App_URL and MOREGAME_URL are level
// data that no operation reads. Run-time state: "dialogClosesPending" (waits not yet run).

#include <string>

#include "platform/core/component.hpp"
#include "platform/core/ref.hpp"
#include "platform/core/type_info.hpp"

namespace fr::game {

class RateUS_Share : public Component {
  public:
    static constexpr const char* k_rate_click = "RATE_CLICK";
    static constexpr const char* k_rate_click_yes = "RATE_CLICK_YES";
    static constexpr const char* k_rate_click_no = "RATE_CLICK_NO";
    static constexpr float k_dialog_close_delay = 0.5f;

    std::string GAME_NAME = "share message";
    std::string App_URL = "https://example.com/";
    std::string MOREGAME_URL = "https://example.com/";
    Ref<SceneObject> RateUS_Dialog;

    static void describe(TypeInfo<RateUS_Share>& t);

    void User_Share_TextURL();
    /// Starts the share sheet with the download invitation (through `world`'s links).
    static void shareApp(World& world);
    void User_RateUS_Click();
    void User_RateUS_Click_NO_Button();
    void User_MoreGame_Click();

    int dialog_closes_pending() const { return pending_closes_; }

  private:
    Task Wait_For_Dialog_Close();
    int pending_closes_ = 0;
};

}  // namespace fr::game
