#pragma once
// CustomGravity: the static registry of the gravity sources active in the scene.
//
// Gravity at a point is the sum of the pulls (m/s²) of every listed source at that point, added
// in list order starting from the zero vector; the up axis there is the opposite of the sum's
// direction. With no source listed, or none reaching the point, both are exactly (0, 0, 0):
// there is no fallback to the physics engine's global gravity, and callers must cope with a
// zero up axis.
//
// The list holds sources in the order they were registered; sources register when they become
// enabled and unregister when they become disabled (deactivation and destruction included), so
// re-enabling a source moves it to the end and a scene's sources leave with the scene. Nothing
// stops a source from being listed twice: it then pulls twice. The registry lives for the whole
// run, created empty on first use. Queries walk the whole list each time and allocate nothing.
// Main thread only.

#include <vector>

#include "platform/math/vec.hpp"

namespace fr::game {

class GravitySource;

class CustomGravity {
  public:
    CustomGravity() = delete;

    /// The listed sources in registration order.
    static const std::vector<GravitySource*>& sources();
    /// The sum of every listed source's GetGravity at the position.
    static Vec3 GetGravity(Vec3 position);
    /// The same sum; `upAxis` receives the up axis computed from it.
    static Vec3 GetGravity(Vec3 position, Vec3& upAxis);
    /// The up axis only.
    static Vec3 GetUpAxis(Vec3 position);
    /// Appends the source to the end of the list.
    static void Register(GravitySource& source);
    /// Removes the first occurrence of the source; nothing happens when it is not listed.
    static void Unregister(GravitySource& source);

    /// The up axis of a gravity vector: −gravity / length when the length is greater than
    /// 0.00001, otherwise (0, 0, 0).
    static Vec3 up_axis_of(Vec3 gravity);

  private:
    friend class GravitySource;
    static std::vector<GravitySource*>& list();
    /// Removes every occurrence (a source that is being freed must not stay listed).
    static void forget(GravitySource& source);
};

}  // namespace fr::game
