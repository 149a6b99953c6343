/*
 * Keeps the ordered list of scenes and builds one of them by its position. load_build_list fills
 * entries_, index_of turns a name or path into a position, and build_scene passes that entry's
 * file to load_scene_file. Until a list is loaded or set, index_of gives −1 and build_scene
 * refuses every index.
 */
#include "platform/core/scene_library.hpp"

#include "platform/core/json_reader.hpp"
#include "platform/core/world.hpp"

namespace fr {

SceneLibrary::SceneLibrary(const TypeRegistry& registry, std::string assets_dir)
    : registry_(registry), assets_dir_(std::move(assets_dir)) {}

bool SceneLibrary::load_build_list(std::string& error) {
    std::string path = assets_dir_ + "/build.json";
    JsonRead read = read_json_file(path);
    if (!read) {
        error = std::move(read.error);
        return false;
    }
    const Json& j = read.value;
    if (!j.is_object() || !j.contains("scenes") || !j["scenes"].is_array()) {
        error = path + ": expected {\"scenes\": [ … ]}";
        return false;
    }
    // Filled aside and moved into entries_ only after every entry passes, so a failed load keeps
    // the previous list.
    std::vector<BuildEntry> entries;
    for (std::size_t i = 0; i < j["scenes"].size(); ++i) {
        const auto& e = j["scenes"][i];
        BuildEntry b;
        if (e.is_string()) {
            b.name = e.get<std::string>();
            b.path = "scenes/" + b.name + ".json";
        } else if (e.is_object() && e.contains("name") && e["name"].is_string()) {
            b.name = e["name"].get<std::string>();
            b.path = e.value("path", "scenes/" + b.name + ".json");
        } else {
            error = path + ": scenes[" + std::to_string(i) + "] must be a name or {\"name\": …, \"path\": …}";
            return false;
        }
        // Only names must be unique; two entries may share a path.
        for (const auto& prior : entries)
            if (prior.name == b.name) {
                error = path + ": scene name \"" + b.name + "\" appears twice";
                return false;
            }
        entries.push_back(std::move(b));
    }
    entries_ = std::move(entries);
    return true;
}

int SceneLibrary::index_of(std::string_view name) const {
    // Name and path are tested together for each entry, so an earlier path match wins over a later
    // name match.
    for (std::size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].name == name || entries_[i].path == name) return static_cast<int>(i);
    return -1;
}

std::optional<LoadedScene> SceneLibrary::build_scene(World& world, int build_index,
                                                     std::string& error) const {
    // With 3 scenes, 0 to 2 pass; index_of's −1 is refused here, before entry() would throw.
    if (build_index < 0 || build_index >= scene_count()) {
        error = "there is no scene with build index " + std::to_string(build_index);
        return std::nullopt;
    }
    SceneLoadOptions options;
    // The loader finds the scene's level and shared template files under this folder.
    options.assets_dir = assets_dir_;
    return load_scene_file(world, assets_dir_ + "/" + entry(build_index).path, registry_, options, error);
}

}  // namespace fr
