/*
 * Swaps a renderer's material for one picked from a level-supplied list, checking the index first
 * so that a wrong number is logged instead of read out of bounds.
 */
#include "game/props/material_selector.hpp"

#include <string>

#include "platform/core/log.hpp"
#include "platform/core/scene_object.hpp"
#include "platform/render/mesh_renderer.hpp"

namespace fr::game {

void MaterialSelector::describe(TypeInfo<MaterialSelector>& t) {
    t.field("materials", &MaterialSelector::materials);
    t.field("meshRenderer", &MaterialSelector::meshRenderer);
    t.call("Select", &MaterialSelector::Select);
}

void MaterialSelector::Select(int index) {
    // With 3 materials the valid indices are 0 to 2; an empty list rejects every index.
    if (index < 0 || static_cast<std::size_t>(index) >= materials.size()) {
        log::warning("MaterialSelector on '" + object().name() + "': Select(" + std::to_string(index) +
                     ") is outside its " + std::to_string(materials.size()) +
                     " materials; the material stays as it is");
        return;
    }
    if (meshRenderer) meshRenderer->set_material(materials[static_cast<std::size_t>(index)]);
}

}  // namespace fr::game
