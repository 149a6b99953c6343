/*
 * Ties five render types to the string names the registry knows them by; the strings are separate
 * literals, so renaming a class does not change its registered name.
 */
#include "platform/render/register_render_types.hpp"

#include "platform/render/blob_shadow.hpp"
#include "platform/render/light.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/render/model.hpp"

namespace fr::render {

void register_render_types(TypeRegistry& registry) {
    registry.add<MeshRenderer>("MeshRenderer");
    registry.add<Light>("Light");
    registry.add<RenderSettings>("RenderSettings");
    registry.add<BlobShadow>("BlobShadow");
    registry.add<ModelRenderer>("ModelRenderer");
}

}  // namespace fr::render
