#include "app/register_types.hpp"

#include "app/demo_narrator.hpp"
#include "app/label_text.hpp"
#include "platform/core/scene_switch.hpp"
#include "platform/core/type_registry.hpp"

#ifdef FR_HAVE_RENDER
#include "platform/render/register_render_types.hpp"
#endif
#ifdef FR_HAVE_UI
#include "platform/core/scene_object.hpp"
#include "platform/ui/register_ui_types.hpp"
#include "platform/ui/text_label.hpp"
#endif
#ifdef FR_HAVE_AUDIO
#include "platform/audio/register_audio_types.hpp"
#endif
#ifdef FR_HAVE_DEVICE
#include "platform/device/register_device_types.hpp"
#endif
#ifdef FR_HAVE_ANIM
#include "platform/anim/register_anim_types.hpp"
#endif
#ifdef FR_HAVE_TWEEN
#include "platform/tween/register_tween_types.hpp"
#endif
#ifdef FR_HAVE_NAV
#include "platform/nav/register_nav_types.hpp"
#endif
#ifdef FR_HAVE_SERVICES
#include "services/register_services_types.hpp"
#endif
#ifdef FR_HAVE_PHYSICS
#include "platform/physics/register_physics_types.hpp"
#endif
#ifdef FR_HAVE_GAME
#include "game/flow/register_flow_types.hpp"
#include "game/frontend/scene_navigation.hpp"
#include "game/gravity/register_gravity_types.hpp"
#include "game/player/register_player_types.hpp"
#include "game/cameras/register_camera_types.hpp"
#include "game/frontend/register_frontend_types.hpp"
#include "game/puzzles/register_puzzle_types.hpp"
#include "game/levelkit/register_levelkit_types.hpp"
#include "game/arcade/register_arcade_types.hpp"
#endif

namespace fr::app {

void register_all_types(TypeRegistry& registry) {
    register_core_types(registry);
#ifdef FR_HAVE_RENDER
    fr::render::register_render_types(registry);
#endif
#ifdef FR_HAVE_UI
    fr::ui::register_ui_types(registry);
#endif
#ifdef FR_HAVE_AUDIO
    fr::audio::register_audio_types(registry);
#endif
#ifdef FR_HAVE_DEVICE
    fr::device::register_device_types(registry);
#endif
#ifdef FR_HAVE_ANIM
    fr::anim::register_anim_types(registry);
#endif
#ifdef FR_HAVE_TWEEN
    fr::tween::register_tween_types(registry);
#endif
#ifdef FR_HAVE_NAV
    fr::nav::register_nav_types(registry);
#endif
#ifdef FR_HAVE_SERVICES
    fr::services::register_services_types(registry);
#endif
#ifdef FR_HAVE_PHYSICS
    fr::physics::register_physics_types(registry);
#endif
#ifdef FR_HAVE_GAME
    fr::game::register_flow_types(registry);
    fr::game::register_gravity_types(registry);
    fr::game::register_scene_navigation_types(registry);
    fr::game::register_player_types(registry);
    fr::game::register_camera_types(registry);
    fr::game::register_frontend_types(registry);
    fr::game::register_puzzle_types(registry);
    fr::game::register_levelkit_types(registry);
    fr::game::register_arcade_types(registry);
#endif
    // One line per module as it lands, guarded by its FR_HAVE_<MODULE>, e.g.
    //   #ifdef FR_HAVE_PHYSICS  fr::physics::register_physics_types(registry);  #endif
    register_demo_types(registry);
}

void register_all_label_readers(LabelTextReaders& readers) {
#ifdef FR_HAVE_UI
    // 2D and 3D text labels (TextLabel3D derives from TextLabel).
    readers.add([](const SceneObject& o) -> std::optional<std::string> {
        if (const auto* t = o.get_component<ui::TextLabel>()) return t->text;
        return std::nullopt;
    });
#endif
    (void)readers;
}

}  // namespace fr::app
