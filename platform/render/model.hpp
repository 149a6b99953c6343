#pragma once
// Models: glTF 2.0 binary files (.glb) read through tinygltf, and the ModelRenderer that draws one
// at its object.
//
// What is read: the default scene's node hierarchy (each node's translation, rotation and scale,
// or its matrix), the triangle primitives of each node's mesh (positions, normals — made flat per
// face when missing —, the first texture coordinates, indices of any width), and each primitive's
// material: base colour factor, base colour texture (an image embedded in the file), metallic and
// roughness factors. Lighting is diffuse (see light.hpp), so metallic and roughness are kept on
// the material for the renderer but do not change the drawn colour; the base colour factor, which
// glTF gives in linear light, is turned back into the sRGB colour the game's materials use.
// Handedness: glTF is right-handed with counter-clockwise front faces, the game left-handed with
// clockwise ones; mirroring z (positions, normals, translations, and the matching rotations) maps
// one onto the other and keeps every face's visible side.
// Not read: skins, morph targets, animations, cameras, lights, sparse accessors, other UV sets.
//
// Sharing: ModelLibrary (one per World) loads each file once; every ModelRenderer that names the
// file draws the same Model, and the GPU holds its buffers once. Errors name the file: a missing
// file is refused when the scene loads (asset paths are checked); a file that is not valid glTF,
// or a primitive the loader cannot use, is logged once as "model FILE: …" and that model (or
// primitive) is not drawn.
//
//   {"type": "ModelRenderer", "model": "models/Apple.glb"}

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/asset.hpp"
#include "platform/core/component.hpp"
#include "platform/core/type_info.hpp"
#include "platform/core/world_system.hpp"
#include "platform/math/color.hpp"
#include "platform/math/quat.hpp"
#include "platform/render/caster_track.hpp"
#include "platform/render/mesh.hpp"
#include "platform/render/texture.hpp"

namespace fr {
class RunContext;
}

namespace fr::render {

struct ModelMaterial {
    std::string name;
    Color base_color = Color::white();  // sRGB, as the game's materials
    int texture = -1;                   // index into Model::images, or −1
    float metallic = 1.0f;              // glTF's defaults
    float roughness = 1.0f;
};

struct ModelPrimitive {
    MeshData mesh;      // in its node's space, already in the game's handedness
    int material = -1;  // index into Model::materials, or −1 (white)
};

struct ModelNode {
    std::string name;
    int parent = -1;              // index into Model::nodes; parents come before children
    Mat4 local;                   // node → parent
    Mat4 to_model;                // node → model root
    std::vector<int> primitives;  // indices into Model::primitives
};

struct Model {
    std::string path;
    std::uint64_t serial = 0;  // unique per model loaded (the GPU caches by it)
    std::vector<ModelNode> nodes;
    std::vector<ModelPrimitive> primitives;
    std::vector<ModelMaterial> materials;
    std::vector<Image> images;
    Vec3 bounds_min, bounds_max;  // model space, every primitive of every node
    std::size_t triangle_count() const;
};

/// Reads a .glb file; nullptr with `error` naming the file ("model models/X.glb: …").
std::shared_ptr<const Model> load_model(const std::filesystem::path& file, const std::string& label,
                                        std::string& error);

class ModelLibrary : public WorldSystem {
  public:
    explicit ModelLibrary(World& world);
    /// The model of a file under the run's assets folder (loaded on first use); nullptr, with one error
    /// logged per file, when it cannot be read.
    std::shared_ptr<const Model> get(const std::string& asset_path);
    /// On the first call only: loads the model of every ModelRenderer the world holds, hidden
    /// ones and templates' included, so the files are read when the first model is drawn and not
    /// in the frame of play where a runner or a finish arch first shows.
    void load_all_once(const World& world);

  private:
    const RunContext& run_;
    bool loaded_all_ = false;
    std::unordered_map<std::string, std::shared_ptr<const Model>> cache_;
};

class ModelRenderer : public Component {
  public:
    Asset<Model> model;

    static void describe(TypeInfo<ModelRenderer>& t);
    /// The loaded model (nullptr when the file is missing or broken).
    const Model* loaded();
    /// The shadow pass's note of this caster, all its primitives together (caster_track.hpp).
    CasterTrack shadow_track;

  private:
    std::shared_ptr<const Model> loaded_;
    bool resolved_ = false;
};

}  // namespace fr::render
