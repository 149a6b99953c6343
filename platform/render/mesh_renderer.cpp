/*
 * Decides which material a renderer draws with. The choice is made lazily: shared_material()
 * resolves the named asset, or the inline data when none is named, and keeps it in `current_`
 * until a setter or validate() resets it. material() swaps in a private copy, marked by `own_`.
 */
#include "platform/render/mesh_renderer.hpp"

#include "platform/core/scene_object.hpp"
#include "platform/core/world.hpp"

namespace fr::render {

void MeshRenderer::describe(TypeInfo<MeshRenderer>& t) {
    t.field("mesh", &MeshRenderer::mesh);
    t.field("material", &MeshRenderer::material_);
    t.field("inlineMaterial", &MeshRenderer::inline_material);
    t.field("castShadows", &MeshRenderer::cast_shadows);
    // The main texture offset of the material drawn now (scrolling textures change it).
    t.state("textureOffset", [](const MeshRenderer& r) {
        // The cast is needed because shared_material() may resolve the material first, so reading
        // this state can load a file.
        return const_cast<MeshRenderer&>(r).shared_material()->main_texture_offset();
    });
    t.state("shadowCached", [](const MeshRenderer& r) { return r.shadow_track.cached_in != 0; });
}

void MeshRenderer::validate() {
    // Level data changed: draw what it says now.
    resolved_ = false;
    // Any private copy goes too, along with changes made to it at run time.
    own_ = false;
    current_.reset();
}

std::shared_ptr<Material> MeshRenderer::shared_material() {
    if (!resolved_) {
        if (!material_.empty())
            current_ = world().system<MaterialLibrary>().get(material_);
        else
            current_ = std::make_shared<Material>(object().name() + " (Inline)", inline_material);
        resolved_ = true;
    }
    return current_;
}

Material& MeshRenderer::material() {
    if (!own_) {
        std::shared_ptr<Material> shared = shared_material();
        // Copied from whatever is drawn now, so an inline material of "Car" becomes "Car (Inline)
        // (Instance)". `resolved_` stays true, and shared_material() returns the copy from here
        // on.
        auto copy = std::make_shared<Material>(*shared);
        copy->set_name(shared->name() + " (Instance)");
        current_ = std::move(copy);
        own_ = true;
    }
    return *current_;
}

void MeshRenderer::set_material(const Asset<Material>& asset) {
    if (!own_ && resolved_ && asset == material_) return;  // the per-frame case: nothing changes
    material_ = asset;
    own_ = false;
    resolved_ = false;
    current_.reset();
}

void MeshRenderer::set_shared_material(std::shared_ptr<Material> material) {
    own_ = false;
    if (!material) {
        // With the path cleared, the next shared_material() builds from `inline_material`.
        material_.path.clear();
        resolved_ = false;
        current_.reset();
        return;
    }
    current_ = std::move(material);
    resolved_ = true;
}

}  // namespace fr::render
