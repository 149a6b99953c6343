#pragma once
// BlobShadow: a soft dark disc on the ground under an object (the ball, a walker), the cheap
// shadow of phone games.
//
// Level data: {"type": "BlobShadow", "radius": 0.5, "opacity": 0.5, "maxDistance": 6}.
// Each frame the renderer asks the World's ground probe for the first surface straight below the
// object's position (world −y), within maxDistance metres; the disc lies on that surface, facing
// along its normal, `radius` metres wide at contact, growing to 1.5 × radius and fading out
// linearly as the object rises to maxDistance. Without a probe, or with nothing below, no disc
// is drawn. The probe belongs to whoever knows the ground: the application installs one that
// casts a physics ray (ignoring trigger volumes), so the render module does not depend on
// physics. Discs draw after opaque meshes, depth-tested, without writing depth.

#include <functional>
#include <optional>

#include "platform/core/component.hpp"
#include "platform/core/type_info.hpp"
#include "platform/core/world_system.hpp"
#include "platform/math/vec.hpp"

namespace fr::render {

struct GroundHit {
    Vec3 point;
    Vec3 normal{0, 1, 0};
    float distance = 0;
};

/// Finds the ground below `origin` (along `down`, at most `max_distance` metres), or nullopt.
using GroundProbe = std::function<std::optional<GroundHit>(Vec3 origin, Vec3 down, float max_distance)>;

class BlobShadow : public Component {
  public:
    float radius = 0.5f;
    float opacity = 0.5f;
    float max_distance = 6.0f;

    static void describe(TypeInfo<BlobShadow>& t);
};

/// The World's ground probe for blob shadows.
class ShadowSystem : public WorldSystem {
  public:
    explicit ShadowSystem(World&) {}
    void set_ground_probe(GroundProbe probe) { probe_ = std::move(probe); }
    const GroundProbe& ground_probe() const { return probe_; }

  private:
    GroundProbe probe_;
};

}  // namespace fr::render
