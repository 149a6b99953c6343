#pragma once
// Offset_Move: scrolls the main texture of a material as game time passes (conveyor belts,
// flowing water).
//
// Every late update, with o = scaled game time × scrollSpeed:
//   - horizontal (IS_Y false): the main texture offset becomes (−o, 0);
//   - vertical (IS_Y true): the "_MainTex" offset becomes (0.7, −o) on the level's material
//     `Mat`, or (0, −o) on the renderer's own material.
// `Mat` is the shared material of a file, so every renderer drawing it scrolls together; without
// it the renderer on the same object (`rend`, taken at start) gets its own copy of its material
// and only that one scrolls. Game time is scaled: a paused game stops the scrolling.
// Without `Mat` and without a renderer nothing scrolls (one warning naming the object).
// No allocation per frame: the material is resolved once, at start.

#include <memory>

#include "platform/core/asset.hpp"
#include "platform/core/component.hpp"
#include "platform/core/ref.hpp"
#include "platform/core/type_info.hpp"

namespace fr::render {
class Material;
class MeshRenderer;
}  // namespace fr::render

namespace fr::game {

class Offset_Move : public Component {
  public:
    // --- level data ---------------------------------------------------------------------------
    float scrollSpeed = 3.65f;    ///< texture units per second of game time
    bool IS_Y = false;            ///< scroll vertically instead of horizontally
    Asset<render::Material> Mat;  ///< optional; else the renderer's own material

    // --- run-time state -------------------------------------------------------------------------
    Ref<render::MeshRenderer> rend;  ///< the renderer on the same object

    static void describe(TypeInfo<Offset_Move>& t);

    /// The material that scrolls (nullptr before start or when there is none).
    render::Material* scrolled_material() const { return material_.get(); }

    void start() override;
    void late_update() override;

  private:
    std::shared_ptr<render::Material> material_;
};

}  // namespace fr::game
