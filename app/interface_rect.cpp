#include "app/interface_rect.hpp"

#include "app/run_report.hpp"
#include "platform/core/world.hpp"

namespace fr::app {

InterfaceRect interface_rect(const World& world, const std::string& name_or_path) {
    InterfaceRect out;
    const SceneObject* o = find_scene_object(world, name_or_path);
    if (!o) {
        out.error = "no object of that name in the scene";
        return out;
    }
    if (!o->active_in_hierarchy()) {
        out.error = o->active_self() ? "the object is inactive (an object above it is switched off)"
                                     : "the object is inactive";
        return out;
    }
    const auto* node = o->get_component<ui::RectNode>();
    if (!node) {
        out.error = "not an interface object (it has no RectNode)";
        return out;
    }
    if (!node->is_active_and_enabled()) {
        out.error = "its RectNode is disabled";
        return out;
    }
    const ui::Canvas* canvas = node->canvas();
    if (!canvas) {
        out.error = "not an interface object (no Canvas on it or above it)";
        return out;
    }
    if (!canvas->is_active_and_enabled()) {
        out.error = "its Canvas on \"" + canvas->object().name() + "\" is disabled";
        return out;
    }
    out.rect = node->screen_rect();
    const Vec2 size = out.rect.size();
    if (!(size.x > 0 && size.y > 0)) {
        out.error = "its rectangle has no area on screen";
        return out;
    }
    return out;
}

std::optional<ui::Rect> object_screen_rect(const SceneObject& object) {
    const auto* node = object.get_component<ui::RectNode>();
    if (!node || !node->canvas()) return std::nullopt;
    return node->screen_rect();
}

}  // namespace fr::app
