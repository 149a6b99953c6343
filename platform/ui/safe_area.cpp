/*
 * Turns four pixel insets into a rectangle and writes that rectangle into RectNode anchors. The
 * system holds the insets, read from the environment at construction or set later, and a list of
 * enabled components, which join in on_enable and leave in on_disable. Each fit() asks the system
 * for the current rectangle and expresses it as fractions of the node's parent, so it must run
 * again when the screen, insets or parent change.
 */
#include "platform/ui/safe_area.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "platform/core/log.hpp"
#include "platform/core/world.hpp"

namespace fr::ui {

std::optional<Insets> parse_insets(std::string_view text, std::string& error) {
    float v[4] = {};
    std::size_t start = 0;
    for (int i = 0; i < 4; ++i) {
        const std::size_t comma = text.find(',', start);
        // The first three numbers need a comma after them and the fourth must have none, so both
        // "1,2,3" and "1,2,3,4,5" fail here.
        if ((i < 3) != (comma != std::string_view::npos)) {
            error = "\"" + std::string(text) + "\": expected four numbers left,bottom,right,top (pixels)";
            return std::nullopt;
        }
        std::string_view part =
            text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
        while (!part.empty() && part.front() == ' ') part.remove_prefix(1);
        while (!part.empty() && part.back() == ' ') part.remove_suffix(1);
        auto r = std::from_chars(part.data(), part.data() + part.size(), v[i]);
        // Trailing characters, as in "12px", leave r.ptr short of the end; !(v[i] >= 0) also
        // rejects NaN, and isfinite rejects infinity.
        if (part.empty() || r.ec != std::errc() || r.ptr != part.data() + part.size() || !(v[i] >= 0) ||
            !std::isfinite(v[i])) {
            error =
                "\"" + std::string(text) + "\": \"" + std::string(part) + "\" is not a number of pixels ≥ 0";
            return std::nullopt;
        }
        // On the last pass comma is npos and this wraps to 0, but the loop ends before start is
        // read again.
        start = comma + 1;
    }
    return Insets{v[0], v[1], v[2], v[3]};
}

Rect safe_rect(Vec2 screen, const Insets& in) {
    Rect r{{in.left, in.bottom}, {screen.x - in.right, screen.y - in.top}};
    // The minimum is clamped first because the maximum is then held to it: on a screen 100 wide, a
    // left inset of 150 gives min.x 100 and max.x 100, an empty width.
    r.min.x = std::min(r.min.x, screen.x);
    r.min.y = std::min(r.min.y, screen.y);
    r.max.x = std::max(r.max.x, r.min.x);
    r.max.y = std::max(r.max.y, r.min.y);
    return r;
}

// ---------------------------------------------------------------- system

SafeAreaSystem::SafeAreaSystem(World& world) : world_(world) {
    if (const char* env = std::getenv("FR_SAFE_AREA"); env && *env) {
        std::string error;
        if (auto in = parse_insets(env, error))
            insets_ = *in;
        else
            log::warning("FR_SAFE_AREA " + error + "; the safe area stays the whole screen");
    }
}

void SafeAreaSystem::set_insets(const Insets& insets) {
    insets_ = insets;
    for (SafeArea* a : areas_) a->fit();
}

Rect SafeAreaSystem::rect() const {
    return safe_rect(world_.input().screen_size(), insets_);
}

void SafeAreaSystem::frame_start(World&) {
    for (SafeArea* a : areas_) a->fit();
}

void SafeAreaSystem::added(SafeArea& area) {
    if (std::find(areas_.begin(), areas_.end(), &area) == areas_.end()) areas_.push_back(&area);
}

void SafeAreaSystem::removed(SafeArea& area) {
    std::erase(areas_, &area);
}

// ---------------------------------------------------------------- component

void SafeArea::describe(TypeInfo<SafeArea>&) {}

void SafeArea::on_enable() {
    world().system<SafeAreaSystem>().added(*this);
    fit();
}

void SafeArea::on_disable() {
    if (auto* s = world().find_system<SafeAreaSystem>()) s->removed(*this);
}

void SafeArea::fit() {
    RectNode* node = get_component<RectNode>();
    if (!node) return;
    const Vec2 screen = world().input().screen_size();
    // The parent rectangle as RectNode resolves it: the nearest ancestor node, or the screen.
    Rect parent{{0, 0}, screen};
    // A canvas on this object, or one met on the way up, ends the search with the whole screen as
    // parent, even if that canvas also has a RectNode.
    if (!get_component<Canvas>())
        for (const Transform* t = transform().parent(); t; t = t->parent()) {
            const SceneObject& a = t->object();
            if (a.get_component<Canvas>()) break;
            if (const RectNode* r = a.get_component<RectNode>()) {
                parent = r->screen_rect();
                break;
            }
        }
    const Rect safe = world().system<SafeAreaSystem>().rect();
    const Vec2 ps = parent.size();
    auto frac = [](float v, float lo, float size) {
        // In a parent 1000 pixels wide starting at 0, a left inset of 50 gives 0.05; a parent of
        // zero size gives 0 instead of dividing by zero.
        return size > 0 ? std::clamp((v - lo) / size, 0.0f, 1.0f) : 0.0f;
    };
    node->anchor_min = {frac(safe.min.x, parent.min.x, ps.x), frac(safe.min.y, parent.min.y, ps.y)};
    node->anchor_max = {frac(safe.max.x, parent.min.x, ps.x), frac(safe.max.y, parent.min.y, ps.y)};
    node->anchored_position = {0, 0};
    node->size_delta = {0, 0};
}

}  // namespace fr::ui
