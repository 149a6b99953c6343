#pragma once
// What field codecs may ask of the scene loader while they read a value, and what
// instantiate() tells them when a tree is copied.

#include <string>
#include <string_view>

namespace fr {

class SceneObject;
class EngineObject;
class TypeRegistry;

class LoadContext {
  public:
    virtual ~LoadContext() = default;
    /// An object of the file being loaded by its id, or nullptr.
    virtual SceneObject* object_by_id(std::string_view id) = 0;
    /// True when `id` belongs to a level file left out of this load (checking one level of a
    /// scene on its own): a reference to it reads as empty instead of dangling.
    virtual bool left_out(std::string_view /*id*/) const { return false; }
    /// A spawn template of the file by its id (built on first use), or nullptr.
    virtual SceneObject* template_by_id(std::string_view id) = 0;
    /// "" when the asset exists (path relative to the assets folder), else a message.
    virtual std::string check_asset(std::string_view path) = 0;
    virtual const TypeRegistry& registry() const = 0;
};

/// Maps originals to their copies while instantiate() fixes references.
class RefRemap {
  public:
    virtual ~RefRemap() = default;
    /// The copy of `original`, or `original` itself when it lies outside the copied tree.
    virtual EngineObject* map(EngineObject* original) const = 0;
};

}  // namespace fr
