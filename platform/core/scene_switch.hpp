#pragma once
// SceneSwitch: opens another scene of the build list, by name, before its first frame (or after
// a delay in scaled seconds). The first scene of the game uses it to move on once the publisher's
// modules are up: Boot → Loading. A name missing from the build list is an error logged at start
// (World::load_scene), and the scene stays.

#include <string>

#include "platform/core/component.hpp"
#include "platform/core/type_info.hpp"

namespace fr {

class SceneSwitch : public Component {
  public:
    std::string scene;   ///< build-list name of the scene to open
    float delay = 0.0f;  ///< seconds of scaled time after start; 0 = at the end of the first frame

    static void describe(TypeInfo<SceneSwitch>& t);
    void start() override;

  private:
    Task open_after_delay();
};

/// Registers the engine core's own component types (SceneSwitch).
void register_core_types(TypeRegistry& registry);

}  // namespace fr
