/*
 * Turns a parsed binary glTF file into a Model the renderer can draw, and keeps the results per
 * World. load_model copies images, then materials, then mesh primitives, then the scene's nodes;
 * later stages refer to earlier ones by index, so the order matters. Z is mirrored in two places,
 * read_primitive for vertices and node_matrix for transforms, and both must agree.
 * ModelRenderer::loaded asks ModelLibrary::get once, and the library answers from its cache,
 * failures included. An unusable primitive is skipped with a warning, while a bad node index or a
 * missing scene rejects the whole file.
 */
#include "platform/render/model.hpp"

#include <tiny_gltf.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

#include "platform/core/file_read.hpp"
#include "platform/core/log.hpp"
#include "platform/core/scene_object.hpp"
#include "platform/core/world.hpp"

// Sections: accessors · nodes · materials · load · library · renderer

namespace fr::render {
namespace {

// Starts at 1, so 0 remains the serial of a Model that load_model has not numbered. Atomic, so two
// loads at once cannot draw the same number.
std::atomic<std::uint64_t> g_next_serial{1};

// ---------------------------------------------------------------- accessors

/// Reads component `c` of element `i` of an accessor as a float (normalised integers scaled).
float read_component(const tinygltf::Model& g, const tinygltf::Accessor& a, std::size_t i, int c) {
    // Checks no bounds itself: the accessor must have passed accessor_fits and `i` must be below
    // its count, or the pointer leaves the buffer.
    const tinygltf::BufferView& view = g.bufferViews[static_cast<std::size_t>(a.bufferView)];
    const tinygltf::Buffer& buffer = g.buffers[static_cast<std::size_t>(view.buffer)];
    const int size = tinygltf::GetComponentSizeInBytes(static_cast<std::uint32_t>(a.componentType));
    const int count = tinygltf::GetNumComponentsInType(static_cast<std::uint32_t>(a.type));
    // A byteStride of 0 means tightly packed elements: a VEC3 of floats then advances 3 * 4 = 12
    // bytes per element.
    const std::size_t stride = view.byteStride ? view.byteStride : static_cast<std::size_t>(size * count);
    const std::uint8_t* p =
        buffer.data.data() + view.byteOffset + a.byteOffset + i * stride + static_cast<std::size_t>(c * size);
    switch (a.componentType) {
        case TINYGLTF_COMPONENT_TYPE_FLOAT: {
            float f;
            // Copied with memcpy because offsets taken from a file need not leave `p` aligned for
            // a direct float read.
            std::memcpy(&f, p, 4);
            return f;
        }
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
            // Normalised bytes map 0..255 onto 0..1, so 51 becomes 0.2; otherwise the integer
            // itself is returned, as indices need.
            return a.normalized ? *p / 255.0f : *p;
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
            std::uint16_t v;
            std::memcpy(&v, p, 2);
            return a.normalized ? v / 65535.0f : v;
        }
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
            std::uint32_t v;
            std::memcpy(&v, p, 4);
            return static_cast<float>(v);
        }
        default:
            return 0;
    }
}

/// True when the accessor's elements lie inside its buffer.
bool accessor_fits(const tinygltf::Model& g, const tinygltf::Accessor& a) {
    // Without a buffer view read_component has nothing to point at, and for a sparse accessor it
    // would see only the base values.
    if (a.bufferView < 0 || static_cast<std::size_t>(a.bufferView) >= g.bufferViews.size() ||
        a.sparse.isSparse)
        return false;
    const tinygltf::BufferView& view = g.bufferViews[static_cast<std::size_t>(a.bufferView)];
    if (view.buffer < 0 || static_cast<std::size_t>(view.buffer) >= g.buffers.size()) return false;
    const int size = tinygltf::GetComponentSizeInBytes(static_cast<std::uint32_t>(a.componentType));
    const int count = tinygltf::GetNumComponentsInType(static_cast<std::uint32_t>(a.type));
    // tinygltf answers -1 for types it does not know, which would become a huge size_t in the sums
    // below.
    if (size <= 0 || count <= 0) return false;
    // Must come before the sums: with a count of 0, `a.count - 1` would wrap round to the largest
    // size_t.
    if (a.count == 0) return true;
    const std::size_t stride = view.byteStride ? view.byteStride : static_cast<std::size_t>(size * count);
    // The last element needs its own bytes, not a whole stride: ten float VEC3s at stride 32 end
    // at 9 * 32 + 12 = 300, not 320.
    const std::size_t last =
        view.byteOffset + a.byteOffset + (a.count - 1) * stride + static_cast<std::size_t>(size * count);
    // Both limits count: the data must end inside the buffer and also inside its view, or it would
    // run into a neighbour's bytes.
    return last <= g.buffers[static_cast<std::size_t>(view.buffer)].data.size() &&
           a.byteOffset + (a.count - 1) * stride + static_cast<std::size_t>(size * count) <= view.byteLength;
}

const tinygltf::Accessor* attribute(const tinygltf::Model& g, const tinygltf::Primitive& p,
                                    const char* name) {
    // A missing name and an index outside the accessor list both give nullptr; type, count and fit
    // are left for the caller to check.
    auto it = p.attributes.find(name);
    if (it == p.attributes.end() || it->second < 0 ||
        static_cast<std::size_t>(it->second) >= g.accessors.size())
        return nullptr;
    return &g.accessors[static_cast<std::size_t>(it->second)];
}

/// One primitive as the game's mesh (z mirrored); "" or the reason it cannot be used.
std::string read_primitive(const tinygltf::Model& g, const tinygltf::Primitive& p, ModelPrimitive& out) {
    // A mode of -1 means unset, and glTF's default is triangles.
    if (p.mode != TINYGLTF_MODE_TRIANGLES && p.mode != -1) return "only triangle lists are drawn";
    const tinygltf::Accessor* pos = attribute(g, p, "POSITION");
    if (!pos || pos->type != TINYGLTF_TYPE_VEC3 || !accessor_fits(g, *pos)) return "no usable POSITION";
    const tinygltf::Accessor* nor = attribute(g, p, "NORMAL");
    // Unusable normals count as absent and are rebuilt per face below. The counts must match
    // because the vertex loop reads both accessors with the same `i`.
    if (nor && (nor->type != TINYGLTF_TYPE_VEC3 || nor->count != pos->count || !accessor_fits(g, *nor)))
        nor = nullptr;
    const tinygltf::Accessor* uv = attribute(g, p, "TEXCOORD_0");
    if (uv && (uv->type != TINYGLTF_TYPE_VEC2 || uv->count != pos->count || !accessor_fits(g, *uv)))
        uv = nullptr;

    MeshData& m = out.mesh;
    m.vertices.resize(pos->count);
    for (std::size_t i = 0; i < pos->count; ++i) {
        Vertex& v = m.vertices[i];
        v.position = {read_component(g, *pos, i, 0), read_component(g, *pos, i, 1),
                      -read_component(g, *pos, i, 2)};
        if (nor)
            v.normal = {read_component(g, *nor, i, 0), read_component(g, *nor, i, 1),
                        -read_component(g, *nor, i, 2)};
        // glTF's texture origin is the image's top-left; the game's is its bottom-left.
        if (uv) v.uv = {read_component(g, *uv, i, 0), 1.0f - read_component(g, *uv, i, 1)};
    }
    if (p.indices >= 0) {
        if (static_cast<std::size_t>(p.indices) >= g.accessors.size()) return "its indices are missing";
        const tinygltf::Accessor& idx = g.accessors[static_cast<std::size_t>(p.indices)];
        if (idx.type != TINYGLTF_TYPE_SCALAR || !accessor_fits(g, idx)) return "its indices are unreadable";
        m.indices.resize(idx.count);
        for (std::size_t i = 0; i < idx.count; ++i) {
            const auto k = static_cast<std::uint32_t>(read_component(g, idx, i, 0));
            // The flat-normal step below fetches vertices by these numbers without another test.
            // With 24 vertices the highest index accepted is 23.
            if (k >= pos->count) return "an index points past its vertices";
            m.indices[i] = k;
        }
    } else {
        m.indices.resize(pos->count);
        for (std::uint32_t i = 0; i < pos->count; ++i) m.indices[i] = i;
    }
    if (m.indices.size() % 3) return "its index count is not a multiple of 3";
    if (!nor) {
        // Flat normals per face, as a viewer shows a file without them.
        MeshData flat;
        // Each corner gets its own vertex, since faces that share a point need different normals
        // there: a quad of 4 vertices and 6 indices becomes 6 of each.
        for (std::size_t t = 0; t + 2 < m.indices.size(); t += 3) {
            Vertex a = m.vertices[m.indices[t]], b = m.vertices[m.indices[t + 1]],
                   c = m.vertices[m.indices[t + 2]];
            const Vec3 n = cross(b.position - a.position, c.position - a.position).normalized();
            for (Vertex* v : {&a, &b, &c}) {
                v->normal = n;
                // Read before the push, so the size is the slot this corner is about to fill.
                flat.indices.push_back(static_cast<std::uint32_t>(flat.vertices.size()));
                flat.vertices.push_back(*v);
            }
        }
        m = std::move(flat);
    }
    // Comes after the flat rebuild, so the bounds describe the vertices kept; both model passes
    // cull each primitive by them.
    m.compute_bounds();
    out.material = p.material;
    return {};
}

// ---------------------------------------------------------------- nodes

Mat4 node_matrix(const tinygltf::Node& n) {
    // A full matrix takes precedence over separate translation, rotation and scale.
    if (n.matrix.size() == 16) {
        // glTF stores matrices column by column, so element (row, col) sits at col * 4 + row: the
        // x translation, (0, 3), is n.matrix[12].
        Mat4 m;
        for (int col = 0; col < 4; ++col)
            for (int row = 0; row < 4; ++row)
                m.at(row, col) = static_cast<float>(n.matrix[static_cast<std::size_t>(col * 4 + row)]);
        // Mirror z on both sides: S · M · S with S = diag(1, 1, −1, 1).
        for (int i = 0; i < 4; ++i) {
            // Row 2 and column 2 change sign except at (2, 2), which both mirrors touch and which
            // so keeps its sign. The z translation, (2, 3), flips as a vertex's z does.
            if (i != 2) m.at(2, i) = -m.at(2, i);
            if (i != 2) m.at(i, 2) = -m.at(i, 2);
        }
        return m;
    }
    Vec3 t{0, 0, 0}, s{1, 1, 1};
    Quat r = Quat::identity();
    if (n.translation.size() == 3)
        t = {static_cast<float>(n.translation[0]), static_cast<float>(n.translation[1]),
             -static_cast<float>(n.translation[2])};
    // Mirroring z reverses turns about x and y but not about z, hence the minus signs on x and y
    // alone.
    if (n.rotation.size() == 4)
        r = Quat{-static_cast<float>(n.rotation[0]), -static_cast<float>(n.rotation[1]),
                 static_cast<float>(n.rotation[2]), static_cast<float>(n.rotation[3])}
                .normalized();
    // Scale is copied unchanged: mirroring an axis does not alter the stretch along it.
    if (n.scale.size() == 3)
        s = {static_cast<float>(n.scale[0]), static_cast<float>(n.scale[1]), static_cast<float>(n.scale[2])};
    return Mat4::trs(t, r, s);
}

float to_srgb(double linear) {
    // Values outside 0..1 are clamped before the sRGB curve is applied: linear 0.5 becomes about
    // 0.735, while 0 and 1 stay put.
    const double c = std::clamp(linear, 0.0, 1.0);
    return static_cast<float>(c <= 0.0031308 ? c * 12.92 : 1.055 * std::pow(c, 1 / 2.4) - 0.055);
}

// Treats `p` as a point (w = 1), so translation applies; the matrix's bottom row is not used,
// which suits affine node matrices.
Vec3 transform_point(const Mat4& m, Vec3 p) {
    return {m.at(0, 0) * p.x + m.at(0, 1) * p.y + m.at(0, 2) * p.z + m.at(0, 3),
            m.at(1, 0) * p.x + m.at(1, 1) * p.y + m.at(1, 2) * p.z + m.at(1, 3),
            m.at(2, 0) * p.x + m.at(2, 1) * p.y + m.at(2, 2) * p.z + m.at(2, 3)};
}

}  // namespace

std::size_t Model::triangle_count() const {
    std::size_t n = 0;
    // Counts what the nodes draw, not what is stored: a 100-triangle primitive used by two nodes
    // adds 200.
    for (const ModelNode& node : nodes)
        for (int p : node.primitives) n += primitives[static_cast<std::size_t>(p)].mesh.triangle_count();
    return n;
}

// ---------------------------------------------------------------- load

std::shared_ptr<const Model> load_model(const std::filesystem::path& file, const std::string& label,
                                        std::string& error) {
    const std::string name = "model " + (label.empty() ? file.string() : label) + ": ";
    tinygltf::TinyGLTF reader;
    tinygltf::Model g;
    std::string err, warn;
    // The reader takes the whole file into memory: a FIFO, a device or an outsized file never gets there.
    if (std::string why; !check_input_file(file, why)) {
        error = name + why;
        return nullptr;
    }
    if (!reader.LoadBinaryFromFile(&g, &err, &warn, file.string())) {
        error = name + (err.empty() ? "not a binary glTF 2.0 file" : err);
        return nullptr;
    }
    auto model = std::make_shared<Model>();
    model->path = label.empty() ? file.string() : label;
    // A file refused further down still uses up a number; gaps do no harm, as only uniqueness
    // counts.
    model->serial = g_next_serial++;

    // Each image gets a slot, even one whose format is not taken, which stays empty; otherwise the
    // file's image indices would no longer match model->images.
    for (const tinygltf::Image& img : g.images) {
        Image out;
        if (img.component == 4 && img.bits == 8 && img.width > 0 && img.height > 0 &&
            img.image.size() ==
                static_cast<std::size_t>(img.width) * static_cast<std::size_t>(img.height) * 4) {
            out.width = img.width;
            out.height = img.height;
            out.rgba.resize(img.image.size());
            // Of 4 rows, output row 0 takes input row 3. This goes with the `1 - v` in
            // read_primitive; changing one without the other turns textures upside down.
            const std::size_t row = static_cast<std::size_t>(img.width) * 4;
            for (int y = 0; y < img.height; ++y)  // rows bottom first, as the game's images
                std::memcpy(out.rgba.data() + static_cast<std::size_t>(y) * row,
                            img.image.data() + static_cast<std::size_t>(img.height - 1 - y) * row, row);
        }
        model->images.push_back(std::move(out));
    }
    for (const tinygltf::Material& m : g.materials) {
        ModelMaterial mm;
        mm.name = m.name;
        const auto& pbr = m.pbrMetallicRoughness;
        // Only the three colour channels go through the sRGB curve; alpha is not a light value and
        // is copied as it is.
        if (pbr.baseColorFactor.size() == 4)
            mm.base_color = {to_srgb(pbr.baseColorFactor[0]), to_srgb(pbr.baseColorFactor[1]),
                             to_srgb(pbr.baseColorFactor[2]), static_cast<float>(pbr.baseColorFactor[3])};
        mm.metallic = static_cast<float>(pbr.metallicFactor);
        mm.roughness = static_cast<float>(pbr.roughnessFactor);
        // A material names a texture, and the texture names its image. mm.texture holds the image
        // index, and stays -1 if a link is missing or the image slot is empty.
        const int tex = pbr.baseColorTexture.index;
        if (tex >= 0 && static_cast<std::size_t>(tex) < g.textures.size()) {
            const int source = g.textures[static_cast<std::size_t>(tex)].source;
            if (source >= 0 && static_cast<std::size_t>(source) < model->images.size() &&
                !model->images[static_cast<std::size_t>(source)].empty())
                mm.texture = source;
        }
        model->materials.push_back(mm);
    }

    // Meshes: primitive lists per glTF mesh, read once however many nodes use them.
    std::vector<std::vector<int>> mesh_primitives(g.meshes.size());
    // Each entry lists where that mesh's usable primitives landed in model->primitives. If the
    // second of the first mesh's three is skipped, its list is {0, 1}.
    for (std::size_t mi = 0; mi < g.meshes.size(); ++mi)
        for (std::size_t pi = 0; pi < g.meshes[mi].primitives.size(); ++pi) {
            ModelPrimitive prim;
            const std::string why = read_primitive(g, g.meshes[mi].primitives[pi], prim);
            if (!why.empty()) {
                log::warning(name + "mesh \"" + g.meshes[mi].name + "\" primitive " + std::to_string(pi) +
                             ": " + why + "; it is not drawn");
                continue;
            }
            // An index past the material list becomes -1 (white), because the draw pass uses it as
            // an index without checking the upper end.
            if (prim.material >= static_cast<int>(model->materials.size())) prim.material = -1;
            mesh_primitives[mi].push_back(static_cast<int>(model->primitives.size()));
            model->primitives.push_back(std::move(prim));
        }

    // Nodes of the default scene, depth first, parents before children.
    const int scene = g.defaultScene >= 0 ? g.defaultScene : 0;
    if (g.scenes.empty() || static_cast<std::size_t>(scene) >= g.scenes.size()) {
        error = name + "it has no scene";
        return nullptr;
    }
    std::vector<bool> visited(g.nodes.size(), false);
    bool have_bounds = false;
    // Takes itself as a parameter because a lambda cannot call itself by name. One bad node
    // returns false with `error` set, which ends the whole walk.
    auto add = [&](auto&& self, int index, int parent) -> bool {
        if (index < 0 || static_cast<std::size_t>(index) >= g.nodes.size()) {
            error = name + "a node index points past the node list";
            return false;
        }
        // Besides keeping the hierarchy a tree, this stops a node listed among its own descendants
        // from recursing for ever.
        if (visited[static_cast<std::size_t>(index)]) {
            error = name + "node " + std::to_string(index) + " appears twice in the hierarchy";
            return false;
        }
        visited[static_cast<std::size_t>(index)] = true;
        const tinygltf::Node& n = g.nodes[static_cast<std::size_t>(index)];
        ModelNode node;
        node.name = n.name;
        node.parent = parent;
        node.local = node_matrix(n);
        // The parent was stored before its children are visited, so its to_model is final. It
        // stands on the left: a point goes through the child's local matrix first.
        node.to_model =
            parent >= 0 ? model->nodes[static_cast<std::size_t>(parent)].to_model * node.local : node.local;
        if (n.mesh >= 0 && static_cast<std::size_t>(n.mesh) < mesh_primitives.size())
            node.primitives = mesh_primitives[static_cast<std::size_t>(n.mesh)];
        // Transforms each vertex, not the box's corners, so the bounds stay tight under rotation.
        // The first vertex seeds both ends; starting from 0 would pull the origin into the box.
        for (int p : node.primitives) {
            const MeshData& m = model->primitives[static_cast<std::size_t>(p)].mesh;
            for (const Vertex& v : m.vertices) {
                const Vec3 w = transform_point(node.to_model, v.position);
                if (!have_bounds) {
                    model->bounds_min = model->bounds_max = w;
                    have_bounds = true;
                }
                model->bounds_min = {std::min(model->bounds_min.x, w.x), std::min(model->bounds_min.y, w.y),
                                     std::min(model->bounds_min.z, w.z)};
                model->bounds_max = {std::max(model->bounds_max.x, w.x), std::max(model->bounds_max.y, w.y),
                                     std::max(model->bounds_max.z, w.z)};
            }
        }
        // Children get an index, not a pointer, since `nodes` may reallocate as the recursion adds
        // to it.
        const int me = static_cast<int>(model->nodes.size());
        model->nodes.push_back(std::move(node));
        for (int child : n.children)
            if (!self(self, child, me)) return false;
        return true;
    };
    for (int root : g.scenes[static_cast<std::size_t>(scene)].nodes)
        if (!add(add, root, -1)) return nullptr;
    if (model->primitives.empty()) {
        error = name + "it holds no triangles to draw";
        return nullptr;
    }
    return model;
}

// ---------------------------------------------------------------- library

ModelLibrary::ModelLibrary(World& world) : run_(world.run()) {}

std::shared_ptr<const Model> ModelLibrary::get(const std::string& asset_path) {
    // An empty path is not a failed load: nothing is logged or cached.
    if (asset_path.empty()) return nullptr;
    if (auto it = cache_.find(asset_path); it != cache_.end()) return it->second;
    std::string error;
    auto model = load_model(run_.assets_dir() / asset_path, asset_path, error);
    if (!model) log::error(error);  // once: the failure is cached too
    cache_.emplace(asset_path, model);
    return model;
}

void ModelLibrary::load_all_once(const World& world) {
    // Renderers that appear later with other files still load, through get() on first use.
    if (loaded_all_) return;
    loaded_all_ = true;
    const auto load = [this](ModelRenderer& r) {
        get(r.model.path);
        return false;  // every one
    };
    world.visit_components<ModelRenderer>(load, true);
    world.for_each_template(
        [&](const SceneObject& t) { t.visit_components_in_children<ModelRenderer>(load, true); });
}

// ---------------------------------------------------------------- renderer

void ModelRenderer::describe(TypeInfo<ModelRenderer>& t) {
    t.field("model", &ModelRenderer::model);
    t.state("shadowCached", [](const ModelRenderer& r) { return r.shadow_track.cached_in != 0; });
}

// Resolves the path on the first call and keeps the answer, nullptr included, so later calls
// neither search nor retry, and a later change of `model` does not alter the result. The returned
// pointer stays valid while this component lives, because loaded_ shares ownership.
const Model* ModelRenderer::loaded() {
    if (!resolved_) {
        ModelLibrary& library = world().system<ModelLibrary>();
        library.load_all_once(world());
        loaded_ = library.get(model.path);
        resolved_ = true;
    }
    return loaded_.get();
}

}  // namespace fr::render
