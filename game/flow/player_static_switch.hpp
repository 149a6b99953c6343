#pragma once
// PlayerStaticSwitch: what the level controller asks of the rolling player body on a failure.
//
// The fail sequence of Game_Manager looks on MainPlayer_Obj for a component implementing this
// interface and calls SetPlayerStatic() (the body stops and takes no more input). The rolling
// body (MovingSphere, game/player) derives from it beside Component:
//
//   class MovingSphere : public Component, public game::PlayerStaticSwitch { … };
//
// An object without such a component is skipped.

namespace fr::game {

class PlayerStaticSwitch {
  public:
    virtual ~PlayerStaticSwitch() = default;
    virtual void SetPlayerStatic() = 0;
};

}  // namespace fr::game
