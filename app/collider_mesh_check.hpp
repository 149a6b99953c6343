#pragma once
// The size check between an object's solid collider and the mesh drawn for it.
//
// Level geometry is drawn by a MeshRenderer or a ModelRenderer on the same object as its collider
// (models are read from the assets folder in use). When the two
// disagree, the player rolls on something other than what is drawn (a 6 m wide track that shows as
// a 1 m plank). For every object with a solid (non-trigger) box or sphere collider and a
// mesh or model beside it, the collider's local size (box: size per axis; sphere: diameter on
// every axis) is compared with the drawn mesh's or model's local bounds, both before the object's scale
// (which both share). An axis whose sizes differ by more than 10 % of the larger is reported. Triggers are
// skipped: pickup and zone volumes are meant to be larger than what they show.

#include <string>
#include <vector>

#include "platform/core/scene_loader.hpp"

namespace fr::app {

/// One line per mismatching object: "object "Track_A": box collider 6 × 1 × 54 m, Box mesh drawn
/// 1 × 1 × 1 m (more than 10 % apart; size level geometry with the object's scale)". Looks at every
/// object of the scene and of its templates, active or not (all environments of the game scene
/// but one are inactive).
std::vector<std::string> collider_mesh_mismatches(const LoadedScene& scene);

}  // namespace fr::app
