#pragma once
// MeshRenderer: draws a mesh of its object with a material. Level data:
//   {"type": "MeshRenderer", "mesh": "Sphere", "material": "materials/Ball.json"}
//   {"type": "MeshRenderer", "mesh": "Box", "inlineMaterial": {"color": "#ff8800"}}
// "mesh" is a built-in primitive (Sphere, Box or Cube, Capsule, Cylinder, Plane, Quad; see mesh.hpp);
// "material" a material file (material.hpp); without one the renderer draws its own material made
// from "inlineMaterial" (white and lit when that is absent too). "castShadows" (default true):
// false keeps the mesh out of the shadow map; for paint-thin things on the ground (lane marks,
// zebra stripes) whose shadow no player can see but which the map would still draw every frame.
//
// Materials at run time, as game code expects of a renderer:
//   shared_material()  the material drawn now (shared with every renderer of the same file);
//   material()         this renderer's own copy, made on first call from the shared one and used
//                      from then on; changing it changes this renderer only;
//   set_material(a)    draws the shared material of file `a` from now on (drops an own copy).
// Drawing happens only while the component runs (enabled, object active in hierarchy), in the
// cameras whose culling mask holds the object's layer.
// Run-time state: "shadowCached" — its shadow is drawn from the cache of casters that stand
// still (shadow_cache.hpp) rather than every frame; it leaves the cache when it moves.

#include <memory>

#include "platform/core/component.hpp"
#include "platform/core/type_info.hpp"
#include "platform/render/caster_track.hpp"
#include "platform/render/material.hpp"
#include "platform/render/mesh.hpp"

namespace fr::render {

class MeshRenderer : public Component {
  public:
    // Level data
    PrimitiveMesh mesh = PrimitiveMesh::box;
    Asset<Material> material_;
    MaterialSettings inline_material;
    bool cast_shadows = true;

    static void describe(TypeInfo<MeshRenderer>& t);
    void validate() override;

    /// The material drawn now: an own copy if one was made, else the file's shared material, else
    /// the inline material. Never null once the component is attached to a world.
    std::shared_ptr<Material> shared_material();
    /// This renderer's own material (a copy of the shared one, made on first call).
    Material& material();
    /// Draws file `asset` (shared) from now on; an empty asset goes back to the inline material.
    void set_material(const Asset<Material>& asset);
    /// Draws the given material (shared with whoever else holds it); nullptr: inline material.
    void set_shared_material(std::shared_ptr<Material> material);
    /// True once material() made this renderer its own copy.
    bool has_own_material() const { return own_; }

    /// The shadow pass's note of this caster (caster_track.hpp).
    CasterTrack shadow_track;

  private:
    std::shared_ptr<Material> current_;
    bool resolved_ = false;
    bool own_ = false;
};

}  // namespace fr::render

namespace fr {
template <>
struct EnumNames<render::PrimitiveMesh> {
    static constexpr std::pair<render::PrimitiveMesh, const char*> values[] = {
        {render::PrimitiveMesh::none, "None"},       {render::PrimitiveMesh::sphere, "Sphere"},
        {render::PrimitiveMesh::box, "Box"},         {render::PrimitiveMesh::box, "Cube"},
        {render::PrimitiveMesh::capsule, "Capsule"}, {render::PrimitiveMesh::cylinder, "Cylinder"},
        {render::PrimitiveMesh::plane, "Plane"},     {render::PrimitiveMesh::quad, "Quad"},
    };
};
}  // namespace fr
