#pragma once
// GravityController: sets the physics world's global gravity to (0, −gravity, 0) before the
// first frame (in start). It is not a gravity source: it matters to bodies that use the
// engine's global gravity and to plain GravitySource components.

#include "platform/core/component.hpp"
#include "platform/core/type_info.hpp"

namespace fr::game {

class GravityController : public Component {
  public:
    float gravity = 3.0f;  ///< level data: magnitude of the downward global gravity, m/s²

    static void describe(TypeInfo<GravityController>& t);
    void start() override;
};

}  // namespace fr::game
