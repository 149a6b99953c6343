#include "platform/ui/ui_system.hpp"

#include "platform/core/world.hpp"
#include "platform/ui/graphic.hpp"
#include "platform/ui/rect_node.hpp"
#include "platform/ui/selectable.hpp"
#include "platform/ui/text_label.hpp"

namespace fr::ui {

namespace {
bool takes_presses(const Component& c) {
    if (!c.is_active_and_enabled()) return false;
    if (dynamic_cast<const Selectable*>(&c)) return true;
    if (dynamic_cast<const TextLabel3D*>(&c)) return false;  // placed in the world, not on a canvas
    const auto* g = dynamic_cast<const Graphic*>(&c);
    return g && g->raycast_target;
}
}  // namespace

UiSystem::Hit UiSystem::hit_test(Vec2 p) const {
    // Scene order is drawing order; walk it all and keep the last hit of the highest canvas.
    Hit best;
    int best_order = 0;
    // Visited in place rather than listed: a press allocates nothing.
    world_.visit_components<Component>([&](Component& c) {
        if (!takes_presses(c)) return false;
        const RectNode* node = c.object().get_component<RectNode>();
        if (!node || !node->screen_rect().contains(p)) return false;
        const Canvas* canvas = node->canvas();
        int order = canvas ? canvas->sorting_order : 0;
        if (best.widget && order < best_order) return false;
        best.widget = &c;
        best_order = order;
        return false;
    });
    if (best.widget) best.selectable = best.widget->object().get_component_in_parent<Selectable>();
    return best;
}

bool UiSystem::tap(World& world, Vec2 p) {
    Hit hit = hit_test(p);
    if (!hit.widget) return false;
    held_ = hit.selectable && hit.selectable->interactable() ? Ref<Selectable>(hit.selectable)
                                                             : Ref<Selectable>();
    if (held_ && world.input().pointer_up()) release(p);
    return true;
}

void UiSystem::frame_start(World& world) {
    if (!held_) return;
    const Input& in = world.input();
    if (in.pointer_up())
        release(in.pointer_position());
    else if (!in.pointer_held())
        held_.reset();  // the press went away without a release (focus lost)
}

void UiSystem::release(Vec2 p) {
    Selectable* s = held_.get();
    held_.reset();
    if (s && hit_test(p).selectable == s) s->click();
}

}  // namespace fr::ui
