#pragma once
// MainPlayer_Claim: makes the rolling ball of the environment being played the level controller's
// main player.
//
// Game_Manager has one MainPlayer_Obj, but the game scene holds several rolling-body environments,
// each with a ball of its own, and only the one at the saved level index is shown. A claim sits on
// each such ball, beside its MovingSphere:
//   {"type": "MainPlayer_Claim"}
// When the ball comes into play (the component is enabled: the controller's set-up activates the
// environment), MainPlayer_Obj becomes the ball's object, so the fail sequence stops this ball and
// the fruit tutorial picture reads this ball's fruit. When the ball leaves play (disabled) while it
// still holds the role, MainPlayer_Obj is cleared, so a level without a ball never stops another
// environment's hidden one. Without a Game_Manager instance nothing happens.
//
// The object must carry the body the fail sequence stops (a component implementing
// PlayerStaticSwitch, as MovingSphere does); without one the claim logs an error naming the object
// and leaves MainPlayer_Obj as it was.
//
// Read-only state: "isMainPlayer", whether MainPlayer_Obj is this object right now.

#include "platform/core/component.hpp"
#include "platform/core/type_info.hpp"

namespace fr::game {

class MainPlayer_Claim : public Component {
  public:
    static void describe(TypeInfo<MainPlayer_Claim>& t);
    void on_enable() override;
    void on_disable() override;

    bool is_main_player() const;
};

}  // namespace fr::game
