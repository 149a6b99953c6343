/*
 * Keeps one list of gravity sources and answers queries by summing their pulls. The up-axis
 * queries use that same sum, so they agree with the gravity at a given position. The list holds
 * plain pointers and owns nothing, so a source must be taken off it before it is freed.
 */
#include "game/gravity/custom_gravity.hpp"

#include <algorithm>

#include "game/gravity/gravity_source.hpp"

namespace fr::game {

std::vector<GravitySource*>& CustomGravity::list() {
    static std::vector<GravitySource*> sources;
    return sources;
}

const std::vector<GravitySource*>& CustomGravity::sources() {
    return list();
}

Vec3 CustomGravity::GetGravity(Vec3 position) {
    Vec3 sum{};
    const std::vector<GravitySource*>& all = list();
    for (std::size_t i = 0; i < all.size(); ++i) sum += all[i]->GetGravity(position);
    return sum;
}

Vec3 CustomGravity::GetGravity(Vec3 position, Vec3& upAxis) {
    Vec3 sum = GetGravity(position);
    upAxis = up_axis_of(sum);
    return sum;
}

Vec3 CustomGravity::GetUpAxis(Vec3 position) {
    return up_axis_of(GetGravity(position));
}

Vec3 CustomGravity::up_axis_of(Vec3 gravity) {
    float length = gravity.length();
    // The threshold keeps the division away from zero. A gravity of (0, -9.81, 0) has length 9.81
    // and gives (0, 1, 0).
    if (length > 0.00001f) return -gravity / length;
    return {};
}

void CustomGravity::Register(GravitySource& source) {
    list().push_back(&source);
}

void CustomGravity::Unregister(GravitySource& source) {
    auto& all = list();
    auto it = std::find(all.begin(), all.end(), &source);
    // Erasing end() is undefined, so an unlisted source must be caught here.
    if (it != all.end()) all.erase(it);
}

void CustomGravity::forget(GravitySource& source) {
    auto& all = list();
    all.erase(std::remove(all.begin(), all.end(), &source), all.end());
}

}  // namespace fr::game
