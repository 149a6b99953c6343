#pragma once
// MaterialSelector: switches a renderer's material by index (a switch that lights up, a floor
// that changes colour).
//
// Select(index) gives `meshRenderer` the material `materials[index]`. An index outside the list
// (negative, or the list's length or more) changes nothing and logs one warning naming the
// object, the index and the list's length, so a miswired event shows up. Without a renderer the
// call does nothing (an optional reference).

#include <vector>

#include "platform/core/asset.hpp"
#include "platform/core/component.hpp"
#include "platform/core/ref.hpp"
#include "platform/core/type_info.hpp"

namespace fr::render {
class Material;
class MeshRenderer;
}  // namespace fr::render

namespace fr::game {

class MaterialSelector : public Component {
  public:
    // Level data
    std::vector<Asset<render::Material>> materials;
    Ref<render::MeshRenderer> meshRenderer;  ///< the renderer whose material is switched

    static void describe(TypeInfo<MaterialSelector>& t);

    void Select(int index);
};

}  // namespace fr::game
