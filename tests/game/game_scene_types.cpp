/*
 * Fills a caller's type registry with the component types of the platform, game and service
 * modules, one call per module. It keeps no state of its own, so tests with separate registries do
 * not affect each other. A new module needs both its header here and its call in the function
 * below.
 */
#include "tests/game/game_scene_types.hpp"

#include "game/arcade/register_arcade_types.hpp"
#include "game/cameras/register_camera_types.hpp"
#include "game/flow/register_flow_types.hpp"
#include "game/frontend/register_frontend_types.hpp"
#include "game/gravity/register_gravity_types.hpp"
#include "game/levelkit/register_levelkit_types.hpp"
#include "game/player/register_player_types.hpp"
#include "game/props/register_props_types.hpp"
#include "game/puzzles/register_puzzle_types.hpp"
#include "platform/anim/register_anim_types.hpp"
#include "platform/audio/register_audio_types.hpp"
#include "platform/device/register_device_types.hpp"
#include "platform/nav/register_nav_types.hpp"
#include "platform/physics/register_physics_types.hpp"
#include "platform/render/register_render_types.hpp"
#include "platform/tween/register_tween_types.hpp"
#include "platform/ui/register_ui_types.hpp"
#include "platform/view/register_view_types.hpp"
#include "services/register_services_types.hpp"

namespace fr::game::test {

void register_game_scene_types(TypeRegistry& registry) {
    // The platform modules are named relative to the enclosing fr namespace, so they need their
    // own prefix.
    view::register_view_types(registry);
    render::register_render_types(registry);
    ui::register_ui_types(registry);
    audio::register_audio_types(registry);
    device::register_device_types(registry);
    physics::register_physics_types(registry);
    anim::register_anim_types(registry);
    tween::register_tween_types(registry);
    nav::register_nav_types(registry);
    // The game modules' functions are found without a prefix because this code is nested inside
    // fr::game.
    register_flow_types(registry);
    register_gravity_types(registry);
    register_player_types(registry);
    register_props_types(registry);
    register_camera_types(registry);
    register_puzzle_types(registry);
    register_levelkit_types(registry);
    register_arcade_types(registry);
    register_frontend_types(registry);
    services::register_services_types(registry);  // the scene's level reporter
}

}  // namespace fr::game::test
