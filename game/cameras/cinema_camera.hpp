#pragma once
// CinemaCamera: a marker that scenes may put on a camera object; it has no behaviour and no
// level data.

#include "platform/core/component.hpp"
#include "platform/core/type_info.hpp"

namespace fr::game {

class CinemaCamera : public Component {
  public:
    static void describe(TypeInfo<CinemaCamera>&) {}
};

}  // namespace fr::game
