#pragma once
// SceneLibrary: the build list (assets/build.json) and the building of its scenes.
//
// build.json: {"scenes": [{"name": "Loading", "path": "scenes/Loading.json"}, "Game", …]}; a plain
// string "Game" means {"name": "Game", "path": "scenes/Game.json"}. The position in the list is
// the build index. Paths are relative to the assets folder.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/scene_loader.hpp"

namespace fr {

class World;
class TypeRegistry;

struct BuildEntry {
    std::string name;
    std::string path;  // relative to the assets folder
};

class SceneLibrary {
  public:
    /// Uses `registry` to build components and `assets_dir` to find files.
    SceneLibrary(const TypeRegistry& registry, std::string assets_dir);

    /// Reads <assets>/build.json; false with `error` naming the file and the fault.
    bool load_build_list(std::string& error);
    /// Sets the list directly (tests).
    void set_entries(std::vector<BuildEntry> entries) { entries_ = std::move(entries); }

    int scene_count() const { return static_cast<int>(entries_.size()); }
    const BuildEntry& entry(int build_index) const {
        return entries_.at(static_cast<std::size_t>(build_index));
    }
    /// Build index of a scene by name (or by file path), −1 when absent.
    int index_of(std::string_view name) const;
    const std::string& assets_dir() const { return assets_dir_; }
    const TypeRegistry& registry() const { return registry_; }

    /// Reads and builds a scene for `world` without attaching it; nullopt with `error` set.
    std::optional<LoadedScene> build_scene(World& world, int build_index, std::string& error) const;

  private:
    const TypeRegistry& registry_;
    std::string assets_dir_;
    std::vector<BuildEntry> entries_;
};

}  // namespace fr
