// The model pass: every running ModelRenderer's nodes, each primitive drawn like an opaque lit
// mesh with its material's base colour and texture, at object × node transform; and the same
// primitives as shadow casters. Models join the opaque batches after the primitive meshes. A model
// whose bounds miss the camera's view (or, as a caster, the light's volume) is left out whole;
// otherwise each primitive is tested on its own bounds. The primitives of every model that shares
// a file are drawn in one instanced call per primitive (batching.hpp).

#include "platform/core/scene_object.hpp"
#include "platform/render/renderer_impl.hpp"

namespace fr::render {

void queue_models(Renderer::Impl& r, const CameraView& v) {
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
            const MeshInstance instance = make_instance(world);
            const bool mirrored = is_mirrored(world);
            bool drawn = false;
            for (int p : node.primitives) {
                const ModelPrimitive& prim = model->primitives[static_cast<std::size_t>(p)];
                if (!v.frustum.intersects(world, prim.mesh.bounds_min, prim.mesh.bounds_max)) {
                    ++r.stats.culled;
                    continue;
                }
                const ModelMaterial* mat =
                    prim.material >= 0 ? &model->materials[static_cast<std::size_t>(prim.material)] : nullptr;
                MeshBatchKey k;
                k.mesh = &r.gpu.keyed_mesh(model_key(*model, static_cast<std::size_t>(p)), prim.mesh);
                k.look.color = mat ? mat->base_color : Color::white();
                k.look.color.a = 1;  // models draw opaque
                k.look.texture =
                    mat && mat->texture >= 0
                        ? r.gpu.keyed_texture(
                              model_key(*model, (1u << 20) + static_cast<std::size_t>(mat->texture)),
                              model->images[static_cast<std::size_t>(mat->texture)])
                        : 0;
                k.mirrored = mirrored;
                MeshInstance tinted = instance;
                tint_instance(k, tinted);
                add_opaque(r, v, k, tinted, world, prim.mesh.bounds_min, prim.mesh.bounds_max);
                drawn = true;
            }
            if (drawn) ++r.stats.meshes;
        }
    }
}

void queue_model_casters(Renderer::Impl& r, const Frustum& light_volume) {
    for (ModelRenderer* mr : r.models) {
        if (!mr->is_active_and_enabled()) continue;
        const Model* model = mr->loaded();
        if (!model) continue;
        const Mat4 object = mr->transform().local_to_world();
        if (!light_volume.intersects(object, model->bounds_min, model->bounds_max)) {
            r.stats.culled_casters += static_cast<int>(model->primitives.size());
            continue;
        }
        // The whole model is one caster for the cache: its nodes never move within it.
        ShadowCache::Role role;
        Batcher<CasterBatchKey>& batches =
            caster_batcher(r, mr->shadow_track, object, model, model->bounds_min, model->bounds_max, role);
        long long triangles = 0;
        for (const ModelNode& node : model->nodes) {
            if (node.primitives.empty()) continue;
            const Mat4 world = object * node.to_model;
            const MeshInstance instance = make_instance(world);
            const bool mirrored = is_mirrored(world);
            for (int p : node.primitives) {
                const ModelPrimitive& prim = model->primitives[static_cast<std::size_t>(p)];
                if (!light_volume.intersects(world, prim.mesh.bounds_min, prim.mesh.bounds_max)) {
                    ++r.stats.culled_casters;
                    continue;
                }
                const GpuMesh& mesh =
                    r.gpu.keyed_mesh(model_key(*model, static_cast<std::size_t>(p)), prim.mesh);
                batches.add({&mesh, mirrored}, instance, r.batching);
                triangles += mesh.index_count / 3;
                ++r.stats.casters;
            }
        }
        r.shadow_cache.add_triangles(role, triangles);
    }
}

}  // namespace fr::render
