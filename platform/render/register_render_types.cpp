#include "platform/render/register_render_types.hpp"

#include "platform/render/camera.hpp"

namespace fr::render {

void register_render_types(TypeRegistry& registry) { registry.add<Camera>("Camera"); }

}  // namespace fr::render
