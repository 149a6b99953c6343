/*
 * Resolves a name or path to the screen rectangle of an interface object, or to the reason there
 * is none. A plain name gathers its matches across the scene, while a path yields at most one
 * through the report's own lookup. The candidates then pass the same activity, node, canvas and
 * area checks in order, and the first without an error wins. object_screen_rect() skips the state
 * checks and needs just the node and its canvas.
 */
#include "app/interface_rect.hpp"

#include <vector>

#include "app/run_report.hpp"
#include "platform/core/world.hpp"

namespace fr::app {

namespace {

/// Every live object with this name in scene order (roots in order, each depth first), inactive
/// included.
void collect_named(const SceneObject& o, const std::string& name, std::vector<const SceneObject*>& out) {
    // An object about to be destroyed hides its whole subtree, so nothing below it becomes a
    // candidate.
    if (o.destroy_pending()) return;
    if (o.name() == name) out.push_back(&o);
    for (const Transform* child : o.transform().children()) collect_named(child->object(), name, out);
}

InterfaceRect check_object(const SceneObject& o) {
    InterfaceRect out;
    if (!o.active_in_hierarchy()) {
        out.error = o.active_self() ? "the object is inactive (an object above it is switched off)"
                                    : "the object is inactive";
        return out;
    }
    const auto* node = o.get_component<ui::RectNode>();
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
    // The negated test also refuses a NaN width or height, which a check for size.x <= 0 would let
    // through.
    if (!(size.x > 0 && size.y > 0)) out.error = "its rectangle has no area on screen";
    return out;
}

}  // namespace

InterfaceRect interface_rect(const World& world, const std::string& name_or_path) {
    std::vector<const SceneObject*> candidates;
    // A slash anywhere makes the text a path, so it is then never compared with whole object
    // names.
    if (name_or_path.find('/') != std::string::npos) {
        if (const SceneObject* o = find_scene_object(world, name_or_path)) candidates.push_back(o);
    } else {
        for (const Transform* r : world.roots()) collect_named(r->object(), name_or_path, candidates);
    }
    if (candidates.empty()) return {{}, "no object of that name in the scene"};
    // Levels repeat names (an inactive environment's copy comes first): the first one a finger
    // could press is the one meant.
    for (const SceneObject* o : candidates)
        if (InterfaceRect r = check_object(*o); r.error.empty()) return r;
    // Each candidate has failed by now, so this error is not empty. With three candidates the text
    // added says "and 2 more objects".
    InterfaceRect first = check_object(*candidates.front());
    if (candidates.size() > 1)
        first.error += " (and " + std::to_string(candidates.size() - 1) + " more object" +
                       (candidates.size() > 2 ? "s" : "") + " of that name, none an active interface object)";
    return first;
}

std::optional<ui::Rect> object_screen_rect(const SceneObject& object) {
    const auto* node = object.get_component<ui::RectNode>();
    if (!node || !node->canvas()) return std::nullopt;
    return node->screen_rect();
}

}  // namespace fr::app
