#pragma once
// The scene-file loader: JSON scene files into staged objects, refused whole on any fault.
//
// The format is documented in docs/scene-format.md. Loading has two passes: every object (and
// every template instance) is created with its components, then every field is read, so that
// references may point forwards. Any fault — malformed JSON (with line and column), unknown
// component type or field (with the nearest valid name), wrong kind of value, dangling
// reference, duplicate id — stops the load with one message naming the file, the object and the
// field, and nothing is attached to the world. On success the caller attaches the objects
// (World::attach_loaded), which wakes and enables them; validate() has run on every component by
// then.
//
// Level files: an object definition {"include": "levels/NAME.json"} in a scene builds the root
// object of that level file in its place (a level file holds "shared_templates", "templates" and
// one root "object"). Shared template files ({"templates": [...]}) are named by a scene or level
// in "shared_templates". Templates belong to their file: a file sees its own, then those of its
// shared template files, and a level then those of its scene. Ids are one space for the scene and
// all its levels (a duplicate names both files); a level may refer to its own ids and the scene's,
// the scene to any level's, and no level to another level's. Messages name the file the fault is
// in (the level file, the template file), the object and the field.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fr {

class SceneObject;
class TypeRegistry;
class World;

struct LoadedScene {
    std::vector<std::unique_ptr<SceneObject>> objects;    // every object, parents before children
    std::vector<std::unique_ptr<SceneObject>> templates;  // spawn templates the scene refers to
    std::string sky_material;                             // scene setting "sky", an asset path
    /// Errors that components' own checks (validate) logged while loading, each as
    /// "FILE: object "PATH": TYPE: message". The scene still loads and plays with them (the
    /// components fall back to safe values); `fruitroll check` refuses the file.
    std::vector<std::string> validation_errors;
    std::vector<std::string> level_files;  // the level files it included, in order
};

struct SceneLoadOptions {
    std::string assets_dir = "assets";  // asset paths (and level and template files) live here
    /// When set (an asset path "levels/NAME.json"), only this level file of the scene is built:
    /// the scene's other includes are left out and references to their ids read as empty. This
    /// checks one level in its scene without the others.
    std::string only_level;
};

/// Loads a scene file. `label` names the file in messages (default: the path).
std::optional<LoadedScene> load_scene_file(World& world, const std::string& path,
                                           const TypeRegistry& registry, const SceneLoadOptions& options,
                                           std::string& error);
/// Loads scene JSON held in memory; `label` stands for the file name in messages.
std::optional<LoadedScene> load_scene_text(World& world, std::string_view text, std::string_view label,
                                           const TypeRegistry& registry, const SceneLoadOptions& options,
                                           std::string& error);

}  // namespace fr
