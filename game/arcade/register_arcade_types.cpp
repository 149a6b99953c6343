/*
 * Makes the arcade components known to the registry it is given, each under a text name, and keeps
 * no state of its own.
 */
#include "game/arcade/register_arcade_types.hpp"

#include "game/arcade/arcade_glue.hpp"
#include "game/arcade/ragdoll_hazards.hpp"
#include "game/arcade/red_green_light.hpp"
#include "game/arcade/skat_char_anim.hpp"
#include "game/arcade/skat_tap_control.hpp"

namespace fr::game {

void register_arcade_types(TypeRegistry& registry) {
    // The strings are independent of the C++ identifiers, so renaming a class does not change the
    // name it is registered under.
    registry.add<Skat_Tap_Control>("Skat_Tap_Control");
    registry.add<Skat_Char_Anim>("Skat_Char_Anim");
    registry.add<RED_GREEN_Light>("RED_GREEN_Light");
    registry.add<Selected_RagDoll_and_Force>("Selected_RagDoll_and_Force");
    registry.add<RagDoll_Collider>("RagDoll_Collider");
    registry.add<Platform_Detect_Script>("Platform_Detect_Script");
    registry.add<Runner_Escape_Counter>("Runner_Escape_Counter");
    registry.add<RagDoll_Splash_Counter>("RagDoll_Splash_Counter");
}

}  // namespace fr::game
