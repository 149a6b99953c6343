/*
 * Fills the two tables the runner's report depends on: the registry of component and settings
 * types, and the list of readers that find a label's text. Neither function keeps state here;
 * everything goes into the object passed in, which the caller owns and must hand over before
 * anything is looked up in it.
 */
#include "app/register_types.hpp"

#include "app/demo_narrator.hpp"
#include "app/label_text.hpp"
#include "game/arcade/register_arcade_types.hpp"
#include "game/cameras/register_camera_types.hpp"
#include "game/flow/register_flow_types.hpp"
#include "game/frontend/register_frontend_types.hpp"
#include "game/frontend/scene_navigation.hpp"
#include "game/gravity/register_gravity_types.hpp"
#include "game/levelkit/register_levelkit_types.hpp"
#include "game/player/register_player_types.hpp"
#include "game/props/register_props_types.hpp"
#include "game/puzzles/register_puzzle_types.hpp"
#include "platform/anim/register_anim_types.hpp"
#include "platform/audio/register_audio_types.hpp"
#include "platform/core/scene_object.hpp"
#include "platform/core/scene_switch.hpp"
#include "platform/core/type_registry.hpp"
#include "platform/device/register_device_types.hpp"
#include "platform/nav/register_nav_types.hpp"
#include "platform/physics/register_physics_types.hpp"
#include "platform/render/register_render_types.hpp"
#include "platform/tween/register_tween_types.hpp"
#include "platform/ui/register_ui_types.hpp"
#include "platform/ui/text_label.hpp"
#include "platform/view/register_view_types.hpp"
#include "services/register_services_types.hpp"

namespace fr::app {

// A new module needs its header above and a line in this list. The report finds types through the
// registry, so a component whose type was not registered is listed as "?" and cannot be asked for
// with --field or --count.
void register_all_types(TypeRegistry& registry) {
    register_core_types(registry);
    fr::view::register_view_types(registry);
    fr::render::register_render_types(registry);
    fr::ui::register_ui_types(registry);
    fr::audio::register_audio_types(registry);
    fr::device::register_device_types(registry);
    fr::anim::register_anim_types(registry);
    fr::tween::register_tween_types(registry);
    fr::nav::register_nav_types(registry);
    fr::services::register_services_types(registry);
    fr::physics::register_physics_types(registry);
    fr::game::register_flow_types(registry);
    fr::game::register_gravity_types(registry);
    fr::game::register_scene_navigation_types(registry);
    fr::game::register_player_types(registry);
    fr::game::register_props_types(registry);
    fr::game::register_camera_types(registry);
    fr::game::register_frontend_types(registry);
    fr::game::register_puzzle_types(registry);
    fr::game::register_levelkit_types(registry);
    fr::game::register_arcade_types(registry);
    register_demo_types(registry);
}

// The first reader with an answer wins, so the order of the add() calls decides which text is
// shown for an object that carries two kinds of label.
void register_all_label_readers(LabelTextReaders& readers) {
    // 2D and 3D text labels (TextLabel3D derives from TextLabel).
    readers.add([](const SceneObject& o) -> std::optional<std::string> {
        // An empty label text is still an answer: the report then shows an empty string, while
        // null stands for an object without a label.
        if (const auto* t = o.get_component<ui::TextLabel>()) return t->text;
        return std::nullopt;
    });
}

}  // namespace fr::app
