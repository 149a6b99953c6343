/*
 * Scrolls a texture by rewriting a material's offset after each frame's updates. start settles
 * which material that is and keeps it in material_; late_update and the reported "offset" state
 * both work from that pointer and cope with it being null.
 */
#include "game/cameras/offset_move.hpp"

#include "platform/core/log.hpp"
#include "platform/core/time.hpp"
#include "platform/core/world.hpp"
#include "platform/render/material.hpp"
#include "platform/render/mesh_renderer.hpp"

namespace fr::game {

void Offset_Move::describe(TypeInfo<Offset_Move>& t) {
    t.field("scrollSpeed", &Offset_Move::scrollSpeed);
    t.field("IS_Y", &Offset_Move::IS_Y);
    t.field("Mat", &Offset_Move::Mat);
    t.state("rend", &Offset_Move::rend);
    // The offset this component writes ("_MainTex"; the main texture offset when horizontal).
    t.state("offset", [](const Offset_Move& m) {
        const render::Material* material = m.scrolled_material();
        return material ? material->texture_offset("_MainTex") : Vec2{};
    });
}

void Offset_Move::start() {
    rend = Ref<render::MeshRenderer>(get_component<render::MeshRenderer>());
    // Mat wins over the renderer, whose material is then left alone.
    if (!Mat.empty())
        material_ = world().system<render::MaterialLibrary>().get(Mat);
    else if (render::MeshRenderer* renderer = rend.get()) {
        renderer->material();  // makes the renderer's own copy, which shared_material() then hands out
        material_ = renderer->shared_material();
    } else
        log::warning("Offset_Move on '" + object().name() +
                     "' has neither Mat nor a MeshRenderer: nothing scrolls");
}

void Offset_Move::late_update() {
    render::Material* m = material_.get();
    if (!m) return;
    // Computed from total time, not accumulated, so frame rate cannot make it drift: 2 s at 3.65
    // gives 7.3. Changing scrollSpeed mid-game therefore makes the texture jump.
    const float o = time().time() * scrollSpeed;
    if (IS_Y)
        m->set_texture_offset("_MainTex", {Mat.empty() ? 0.0f : 0.7f, -o});
    else
        m->set_main_texture_offset({-o, 0});
}

}  // namespace fr::game
