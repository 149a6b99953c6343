// The model pass: every running ModelRenderer's nodes, each primitive drawn like an opaque lit
// mesh with its material's base colour and texture, at object × node transform; and the same
// primitives as shadow casters. Models draw after the primitive meshes of the same camera. A model
// whose bounds miss the camera's view (or, as a caster, the light's volume) is left out whole;
// otherwise each primitive is tested on its own bounds.

#include "platform/core/scene_object.hpp"
#include "platform/render/renderer_impl.hpp"

namespace fr::render {
namespace {

float determinant3(const Mat4& m) {
    return m.at(0, 0) * (m.at(1, 1) * m.at(2, 2) - m.at(1, 2) * m.at(2, 1)) -
           m.at(0, 1) * (m.at(1, 0) * m.at(2, 2) - m.at(1, 2) * m.at(2, 0)) +
           m.at(0, 2) * (m.at(1, 0) * m.at(2, 1) - m.at(1, 1) * m.at(2, 0));
}

}  // namespace

void draw_models(Renderer::Impl& r, const CameraView& v) {
    for (ModelRenderer* mr : r.models) {
        if (!mr->is_active_and_enabled() || !v.camera->culling_mask.contains(mr->object().layer())) continue;
        const Model* model = mr->loaded();
        if (!model) continue;
        const Mat4 object = mr->transform().local_to_world();
        if (!v.frustum.intersects(object, model->bounds_min, model->bounds_max)) {
            r.stats.culled += static_cast<int>(model->primitives.size());
            continue;
        }
        for (const ModelNode& node : model->nodes) {
            if (node.primitives.empty()) continue;
            const Mat4 world = object * node.to_model;
            const Mat4 inverse = world.inverse();
            MeshDraw d;
            d.mvp = v.view_projection * world;
            d.model = world;
            for (int col = 0; col < 3; ++col)
                for (int row = 0; row < 3; ++row) d.normal_matrix[col * 3 + row] = inverse.at(col, row);
            d.mirrored = determinant3(world) < 0;
            for (int p : node.primitives) {
                const ModelPrimitive& prim = model->primitives[static_cast<std::size_t>(p)];
                if (!v.frustum.intersects(world, prim.mesh.bounds_min, prim.mesh.bounds_max)) {
                    ++r.stats.culled;
                    continue;
                }
                const ModelMaterial* mat =
                    prim.material >= 0 ? &model->materials[static_cast<std::size_t>(prim.material)] : nullptr;
                d.color = mat ? mat->base_color : Color::white();
                d.color.a = 1;  // models draw opaque
                d.texture = mat && mat->texture >= 0
                                ? r.gpu.keyed_texture(
                                      model_key(*model, (1u << 20) + static_cast<std::size_t>(mat->texture)),
                                      model->images[static_cast<std::size_t>(mat->texture)])
                                : 0;
                r.gpu.draw_mesh(r.gpu.keyed_mesh(model_key(*model, static_cast<std::size_t>(p)), prim.mesh),
                                d);
            }
            ++r.stats.meshes;
        }
    }
}

void draw_model_casters(Renderer::Impl& r, const Mat4& light_vp, const Frustum& light_volume) {
    for (ModelRenderer* mr : r.models) {
        if (!mr->is_active_and_enabled()) continue;
        const Model* model = mr->loaded();
        if (!model) continue;
        const Mat4 object = mr->transform().local_to_world();
        if (!light_volume.intersects(object, model->bounds_min, model->bounds_max)) {
            r.stats.culled_casters += static_cast<int>(model->primitives.size());
            continue;
        }
        for (const ModelNode& node : model->nodes) {
            if (node.primitives.empty()) continue;
            const Mat4 world = object * node.to_model;
            const bool mirrored = determinant3(world) < 0;
            for (int p : node.primitives) {
                const ModelPrimitive& prim = model->primitives[static_cast<std::size_t>(p)];
                if (!light_volume.intersects(world, prim.mesh.bounds_min, prim.mesh.bounds_max)) {
                    ++r.stats.culled_casters;
                    continue;
                }
                r.gpu.draw_shadow_caster(
                    r.gpu.keyed_mesh(model_key(*model, static_cast<std::size_t>(p)), prim.mesh),
                    light_vp * world, mirrored);
                ++r.stats.casters;
            }
        }
    }
}

}  // namespace fr::render
