#include "app/collider_mesh_check.hpp"

#include <algorithm>
#include <cmath>
#include <memory>
#include <unordered_map>

#include "platform/core/run_context.hpp"
#include "platform/core/text_format.hpp"
#include "platform/core/world.hpp"
#include "platform/physics/primitive_colliders.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/render/model.hpp"

namespace fr::app {

namespace {

/// The models measured in this run, by file (a broken one as nullptr).
struct ModelSizeCache {
    std::unordered_map<std::string, std::shared_ptr<const render::Model>> models;
};

constexpr float k_tolerance = 0.10f;

std::string size_text(Vec3 v) {
    return format_number(v.x) + " × " + format_number(v.y) + " × " + format_number(v.z) + " m";
}

const char* mesh_name(render::PrimitiveMesh kind) {
    for (const auto& [value, name] : EnumNames<render::PrimitiveMesh>::values)
        if (value == kind) return name;
    return "?";
}

bool apart(float a, float b) {
    const float larger = std::max(std::fabs(a), std::fabs(b));
    return larger > 0 && std::fabs(a - b) > k_tolerance * larger;
}

/// The size of what is drawn on the object before its scale, and what it is ("Box mesh",
/// "model models/Crate.glb"); false when nothing is drawn there.
bool drawn_size(const SceneObject& object, Vec3& size, std::string& what) {
    if (const auto* r = object.get_component<render::MeshRenderer>();
        r && r->mesh != render::PrimitiveMesh::none) {
        const render::MeshData& mesh = render::primitive_mesh(r->mesh);
        size = mesh.bounds_max - mesh.bounds_min;
        what = std::string(mesh_name(r->mesh)) + " mesh";
        return true;
    }
    if (const auto* r = object.get_component<render::ModelRenderer>(); r && !r->model.empty()) {
        // A broken model is the loader's to report; here it simply has no size.
        auto& cache = object.world().run().slot<ModelSizeCache>().models;
        const std::string key = (object.world().run().assets_dir() / r->model.path).string();
        auto it = cache.find(key);
        if (it == cache.end()) {
            std::string error;
            it = cache.emplace(key, render::load_model(key, r->model.path, error)).first;
        }
        if (!it->second) return false;
        size = it->second->bounds_max - it->second->bounds_min;
        what = "model " + r->model.path;
        return true;
    }
    return false;
}

/// The mismatch line for one object, or "" when its collider and what it draws agree.
std::string compare(const SceneObject& object, const char* kind, Vec3 collider_size) {
    Vec3 drawn;
    std::string what;
    if (!drawn_size(object, drawn, what)) return {};
    if (!apart(collider_size.x, drawn.x) && !apart(collider_size.y, drawn.y) &&
        !apart(collider_size.z, drawn.z))
        return {};
    return "object \"" + object.name() + "\": " + kind + " collider " + size_text(collider_size) + ", " +
           what + " drawn " + size_text(drawn) +
           " (more than 10 % apart; size level geometry with the object's scale)";
}

void check_object(const SceneObject& object, std::vector<std::string>& lines) {
    if (const auto* box = object.get_component<physics::BoxCollider>(); box && !box->is_trigger())
        if (std::string line = compare(object, "box", box->size()); !line.empty())
            lines.push_back(std::move(line));
    if (const auto* sphere = object.get_component<physics::SphereCollider>();
        sphere && !sphere->is_trigger()) {
        const float d = 2 * sphere->radius();
        if (std::string line = compare(object, "sphere", {d, d, d}); !line.empty())
            lines.push_back(std::move(line));
    }
}

}  // namespace

std::vector<std::string> collider_mesh_mismatches(const LoadedScene& scene) {
    std::vector<std::string> lines;
    // Both lists hold every object, children included.
    for (const auto& object : scene.objects) check_object(*object, lines);
    for (const auto& object : scene.templates) check_object(*object, lines);
    return lines;
}

}  // namespace fr::app
